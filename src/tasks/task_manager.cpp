/*
 * Runs a task list as an ordered sequence. Numbering gives each task its list position and a
 * manager to ask; a task such as TaskTouchBody then calls CheckPreviousisComplete before it sets
 * isDone. The watcher polls those flags, so a task never has to report that it is finished.
 */
#include "tasks/task_manager.h"

#include "engine/core/game_object.h"

namespace reach::game {

void TaskManager::Start() {
  // Numbering goes first: the first check may already close the sequence, and numbering afterwards
  // would enable its tasks again.
  AssigneTaskSequences();
  StartCoroutine(WatchCompletion());  // its first check runs now
}

void TaskManager::AssigneTaskSequences() {
  for (size_t i = 0; i < Tasks.size(); ++i) {
    Task* task = Tasks[i].get();
    // An empty entry still uses up its number: after a gap at 1 the next task gets taskID 2, and
    // its order check finds no task and fails.
    if (!task) continue;
    task->taskID = static_cast<int>(i);
    task->SetEnabled(true);
    task->taskManager = this;
  }
}

void TaskManager::ReassigneTaskSequences(TaskManager* manager) {
  for (size_t i = 0; i < Tasks.size(); ++i) {
    Task* task = Tasks[i].get();
    if (!task) continue;
    task->taskID = static_cast<int>(i);
    task->SetEnabled(true);
    task->isDone = false;
    task->taskManager = manager;
  }
  StartCoroutine(WatchCompletion());
}

bool TaskManager::CheckPreviousisComplete(int taskID) const {
  if (taskID <= 0) return true;
  const size_t previous = static_cast<size_t>(taskID) - 1;
  if (previous >= Tasks.size()) return false;
  const Task* task = Tasks[previous].get();
  return task && task->isDone;
}

void TaskManager::CallOnAllComplete() {
  OnAllComplete.Invoke();
  OnAllCompleteNoSave.Invoke();
}

Routine TaskManager::WatchCompletion() {
  // Kept across checks: an empty list never sets it, so it is never complete.
  bool allDone = false;
  while (!AllComplete) {
    for (const Ref<Task>& entry : Tasks) {
      const Task* task = entry.get();
      if (!task) continue;  // a destroyed task neither blocks nor completes
      if (!task->isDone) {
        allDone = false;
        break;
      }
      allDone = true;
    }
    // Set before the lists are raised, so a listener that asks allComplete() gets true.
    AllComplete = allDone;
    if (allDone) {
      CallOnAllComplete();
      if (!Repeatable) continue;  // closes below
      // The tasks stay done here, so later checks raise the lists again until one is reopened.
      AllComplete = false;
    }
    co_await WaitForSeconds{kCheckInterval};
  }
  // A watcher started when AllComplete is already true skips the loop and comes straight here,
  // raising nothing.
  for (const Ref<Task>& entry : Tasks)
    if (Task* task = entry.get()) task->SetEnabled(false);
  for (const Ref<Task>& entry : Tasks)
    if (Task* task = entry.get()) task->isDone = true;
}

void TaskManager::Reflect(TypeBuilder<TaskManager>& t) {
  t.Field("OnAllComplete", &TaskManager::OnAllComplete)
      .Field("OnAllCompleteNoSave", &TaskManager::OnAllCompleteNoSave)
      .Field("AllComplete", &TaskManager::AllComplete)
      .Field("Tasks", &TaskManager::Tasks)
      .Field("Repeatable", &TaskManager::Repeatable)
      .Method("AssigneTaskSequences", &TaskManager::AssigneTaskSequences)
      .Method("ReassigneTaskSequences", &TaskManager::ReassigneTaskSequences)
      .Method("CallOnAllComplete", &TaskManager::CallOnAllComplete);
}

}  // namespace reach::game
