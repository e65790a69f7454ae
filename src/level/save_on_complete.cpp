/*
 * Records a step's completion in a flag on the component and in the settings store, as 1 or 0
 * under Identifier. Markers that share an Identifier share the stored value.
 */
#include "level/save_on_complete.h"

#include "engine/core/settings_store.h"
#include "engine/core/world.h"

namespace reach::game {

void SaveOnComplete::SaveAction() {
  alreadyComplete = true;
  world().settings().SetInt(Identifier, 1);
}

void SaveOnComplete::AutoComplete() {
  alreadyComplete = true;
  world().settings().SetInt(Identifier, 1);
  // Runs after the store, so listeners find the step saved; a second call fires them again.
  if (onAlreadComplete.HasListeners()) onAlreadComplete.Invoke();
}

void SaveOnComplete::DeleteComplete() { world().settings().SetInt(Identifier, 0); }

void SaveOnComplete::Reflect(TypeBuilder<SaveOnComplete>& t) {
  t.Field("onAlreadComplete", &SaveOnComplete::onAlreadComplete)
      .Field("alreadyComplete", &SaveOnComplete::alreadyComplete)
      .Field("Identifier", &SaveOnComplete::Identifier)
      .Method("SaveAction", &SaveOnComplete::SaveAction)
      .Method("AutoComplete", &SaveOnComplete::AutoComplete)
      .Method("DeleteComplete", &SaveOnComplete::DeleteComplete);
}

}  // namespace reach::game
