// Task sequences: numbering, the order check, the 0.5 s completion watcher,
// repeatable sequences, extra watchers from the holder, and closing.

#include <gtest/gtest.h>

#include "engine/core/registry.h"

#include "tasks/task_manager_holder.h"
#include "tasks_fixture.h"

namespace reach::game::testing {
namespace {

class SequenceTest : public TasksTest {
 protected:
  // A sequence of `count` counting tasks and a holder volume at (20, 0, 0).
  // `setup` runs on the built objects before anything starts.
  template <class Setup>
  void BuildSequence(int count, Setup&& setup) {
    world().Build([&](World&) {
      manager = Make("Sequence")->AddComponent<TaskManager>();
      for (int i = 0; i < count; ++i) {
        auto* task = Make("Task" + std::to_string(i))->AddComponent<CountingTask>();
        task->taskID = 99;  // renumbered at start
        tasks.push_back(task);
        manager->Tasks.emplace_back(task);
      }
      manager->OnAllComplete.AddListener([this] { raised.push_back("OnAllComplete"); });
      manager->OnAllCompleteNoSave.AddListener([this] { raised.push_back("OnAllCompleteNoSave"); });
      holder = TriggerBox("Holder", {20, 0, 0}, 2)->AddComponent<TaskManagerHolder>();
      holder->manager = manager;
      player = Mover("PlayerBody", "Player");
      setup();
    });
    Frames(1);  // starts: numbering and the first check
  }
  void BuildSequence(int count) {
    BuildSequence(count, [] {});
  }

  void WalkIntoHolder() { Touch(player, {20, 0, 0}); }
  int Watchers() { return world().routines().ActiveCount(); }
  int Completions() const {
    int n = 0;
    for (const std::string& r : raised) n += r == "OnAllComplete";
    return n;
  }
  void ExpectClosed() {
    for (CountingTask* t : tasks) {
      EXPECT_FALSE(t->enabled()) << t->gameObject().name();
      EXPECT_TRUE(t->isDone) << t->gameObject().name();
    }
  }
  // The stored, non-public flag, as content would set it.
  static void SetStoredAllComplete(TaskManager& m, bool value) {
    const FieldInfo* f = Registry::Instance().Find<TaskManager>()->FindField("AllComplete");
    *static_cast<bool*>(f->AddressIn(m)) = value;
  }

  TaskManager* manager = nullptr;
  TaskManagerHolder* holder = nullptr;
  GameObject* player = nullptr;
  std::vector<CountingTask*> tasks;
  std::vector<std::string> raised;
};

TEST_F(SequenceTest, RaisesOnceAtTheFirstCheckAfterTheLastTaskThenCloses) {
  BuildSequence(3, [&] { tasks[1]->SetEnabled(false); });
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tasks[i]->taskID, i);
    EXPECT_EQ(tasks[i]->taskManager.get(), manager);
    EXPECT_TRUE(tasks[i]->enabled());  // numbering enables
  }
  for (CountingTask* t : tasks) {
    Frames(5);
    t->Done_Task();
  }
  Frames(kCheckFrames - 16);  // one frame before the second check
  EXPECT_TRUE(raised.empty());
  Frames(1);
  EXPECT_EQ(raised, (std::vector<std::string>{"OnAllComplete", "OnAllCompleteNoSave"}));
  EXPECT_TRUE(manager->allComplete());
  ExpectClosed();
  EXPECT_EQ(Watchers(), 0);
  Frames(4 * kCheckFrames);
  EXPECT_EQ(raised.size(), 2u);
}

TEST_F(SequenceTest, OnlyTheImmediatelyPrecedingTaskIsConsulted) {
  BuildSequence(3);
  struct Case {
    int id;
    bool expected;
  };
  // Task 1 done, tasks 0 and 2 open.
  tasks[1]->isDone = true;
  for (const Case c : {Case{-5, true}, Case{0, true}, Case{1, false}, Case{2, true}, Case{3, false},
                       Case{4, false}, Case{100, false}}) {
    EXPECT_EQ(manager->CheckPreviousisComplete(c.id), c.expected) << "taskID " << c.id;
  }
  tasks[2]->isDone = true;
  EXPECT_TRUE(manager->CheckPreviousisComplete(3));  // the last task precedes one past the end
}

TEST_F(SequenceTest, RepeatableRaisesAtEveryCheckWhileTasksStayDone) {
  BuildSequence(2, [&] {
    manager->Repeatable = true;
    for (CountingTask* t : tasks) t->isDone = true;  // done before the start
  });
  EXPECT_EQ(Completions(), 1);  // the start-up check
  Frames(2 * kCheckFrames);
  EXPECT_EQ(Completions(), 3);
  EXPECT_FALSE(manager->allComplete());  // cleared after each completion
  for (CountingTask* t : tasks) EXPECT_TRUE(t->enabled());

  tasks[0]->isDone = false;  // a listener's reset would do this
  Frames(3 * kCheckFrames);
  EXPECT_EQ(Completions(), 3);
  EXPECT_EQ(Watchers(), 1);
}

TEST_F(SequenceTest, EachWalkInAddsAWatcher) {
  struct Case {
    const char* name;
    bool repeatable;
    int raises_in_one_period;
  };
  for (const Case c : {Case{"closing sequence raises once", false, 1},
                       Case{"repeatable: every watcher raises", true, 3}}) {
    SCOPED_TRACE(c.name);
    tasks.clear();
    raised.clear();
    BuildSequence(2, [&] { manager->Repeatable = c.repeatable; });
    tasks[0]->Done_Task();
    WalkIntoHolder();
    EXPECT_FALSE(tasks[0]->isDone);  // reopened by the holder
    EXPECT_EQ(tasks[0]->taskManager.get(), manager);
    Frames(7);  // the watchers out of step with each other
    WalkIntoHolder();
    EXPECT_EQ(Watchers(), 3);

    for (CountingTask* t : tasks) t->Done_Task();
    Frames(kCheckFrames);  // every watcher checks once
    EXPECT_EQ(Completions(), c.raises_in_one_period);
    if (!c.repeatable) {
      EXPECT_EQ(Watchers(), 0);
      ExpectClosed();
      Frames(4 * kCheckFrames);
      EXPECT_EQ(Completions(), 1);
    }
    manager->gameObject().SetActive(false);  // stops this case's watchers
    holder->gameObject().SetActive(false);
    player->SetActive(false);
  }
}

TEST_F(SequenceTest, AClosedSequenceClosesAgainWhenReentered) {
  BuildSequence(2);
  for (CountingTask* t : tasks) t->Done_Task();
  Frames(kCheckFrames);
  ASSERT_EQ(Completions(), 1);
  ExpectClosed();
  const int enables = tasks[0]->enables;
  const int disables = tasks[0]->disables;

  WalkIntoHolder();
  EXPECT_EQ(tasks[0]->enables, enables + 1);    // re-enabled, then at once
  EXPECT_EQ(tasks[0]->disables, disables + 1);  // disabled again
  ExpectClosed();
  EXPECT_EQ(Watchers(), 0);
  Frames(4 * kCheckFrames);
  EXPECT_EQ(Completions(), 1);
  EXPECT_TRUE(tasks[1]->isTaskComplete());  // renumbering leaves the kind's own flag
}

TEST_F(SequenceTest, StoredCompletionClosesAtStartWithoutEvents) {
  BuildSequence(2, [&] { SetStoredAllComplete(*manager, true); });
  EXPECT_TRUE(raised.empty());
  ExpectClosed();
  EXPECT_TRUE(tasks[0]->isTaskComplete()) << "closed is complete: a task has one state";
  EXPECT_EQ(Watchers(), 0);
}

TEST_F(SequenceTest, AnEmptySequenceNeverCompletes) {
  BuildSequence(0);
  Frames(10 * kCheckFrames);
  EXPECT_TRUE(raised.empty());
  EXPECT_FALSE(manager->allComplete());
  EXPECT_EQ(Watchers(), 1);
}

TEST_F(SequenceTest, CallOnAllCompleteIsReachableFromEventLists) {
  BuildSequence(1);
  const MethodInfo* call =
      Registry::Instance().Find<TaskManager>()->FindMethod("CallOnAllComplete");
  ASSERT_NE(call, nullptr);
  call->Invoke(*manager, MethodArg{});
  EXPECT_EQ(raised, (std::vector<std::string>{"OnAllComplete", "OnAllCompleteNoSave"}));
  EXPECT_FALSE(manager->allComplete());
}

}  // namespace
}  // namespace reach::game::testing
