/*
 * Makes a store without a database, so settings live in memory.
 */
#include "engine/core/settings_store.h"

namespace reach {

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
  return std::unique_ptr<SettingsStore>(new SettingsStore());
}

}  // namespace reach
