#pragma once
// An ordered task sequence: numbers its tasks by list position, answers
// whether the task before one is done, and watches the list every 0.5 s until
// all are done, then raises its completion lists. Unless repeatable it then
// closes: every task disabled and marked done.
//
// Each ReassigneTaskSequences adds a watcher; running ones are not stopped.
// In a repeatable sequence every watcher raises the lists when it finds the
// tasks done; otherwise the first one raises and the rest just close.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/routine.h"

#include "tasks/task.h"

namespace reach::game {

class TaskManager : public Component {
 public:
  static constexpr float kCheckInterval = 0.5f;  // seconds between checks

  EventList<> OnAllComplete;
  EventList<> OnAllCompleteNoSave;  // raised right after OnAllComplete
  std::vector<Ref<Task>> Tasks;     // required order; position = taskID
  bool Repeatable = false;

  // taskID := position, task enabled, taskManager := this.
  void AssigneTaskSequences();
  // Renumbers, enables and reopens every task for `manager`, then starts one
  // more watcher. AllComplete is kept, so a closed sequence closes again.
  void ReassigneTaskSequences(TaskManager* manager);
  // True for taskID <= 0; otherwise isDone of the task just before it. False
  // when that position is past the end of the list or its task is gone.
  bool CheckPreviousisComplete(int taskID) const;
  void CallOnAllComplete();

  bool allComplete() const { return AllComplete; }

  void Start() override;

  static void Reflect(TypeBuilder<TaskManager>& t);

 private:
  Routine WatchCompletion();

  bool AllComplete = false;  // stored with the scene
};

}  // namespace reach::game
