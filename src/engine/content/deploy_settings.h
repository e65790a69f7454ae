#pragma once
// Deployment settings from content/deploy.yaml (the ad SDK key, ad unit
// identifiers): strings by key, where $REACH_DEPLOY_<KEY> wins over the file.
// Nested mappings flatten to dotted keys ("ads.sdk_key"). Values are secrets
// of a deployment: never log them. Internal to the content loader.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content_library.h"

namespace reach::content {

class DeploySettings {
 public:
  // A missing file means no settings; a broken one is reported.
  void Read(const std::filesystem::path& file, const std::string& label,
            std::vector<ContentError>& errors);
  std::optional<std::string> Get(std::string_view key) const;
  // Every value a Get could return: each key's (the environment's when set)
  // and every $REACH_DEPLOY_* variable's; for masking them in reports.
  std::vector<std::string> Values() const;

  // "ads.sdk_key" -> "REACH_DEPLOY_ADS_SDK_KEY".
  static std::string EnvironmentName(std::string_view key);

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace reach::content
