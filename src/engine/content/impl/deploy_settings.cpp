/*
 * Loads deployment settings from a YAML file and answers lookups by key, with the environment
 * taking precedence. Read flattens nested mappings into dotted keys in values_, replacing what an
 * earlier Read left. Get and Values consult the environment on each call, so a changed variable
 * shows at once while a changed file needs another Read.
 */
#include "engine/content/deploy_settings.h"

#include <cstdlib>

#include <unistd.h>

#include "engine/content/content_document.h"

namespace reach::content {
namespace {

void Flatten(const Document& d, NodeId map, const std::string& prefix,
             std::map<std::string, std::string, std::less<>>& out,
             std::vector<ContentError>& errors) {
  d.ForEachEntry(map, [&](NodeId k, NodeId v) {
    if (!d.IsScalar(k) || d.Text(k).empty()) {
      errors.push_back(d.Error(k, "expected a setting name"));
      return;
    }
    const std::string key = prefix + std::string(d.Text(k));
    if (d.IsMap(v)) {
      Flatten(d, v, key + ".", out, errors);
    } else if (d.IsScalar(v) || d.IsNull(v)) {
      // emplace keeps the first value: "a: {b: 1}" and "a.b: 2" both give the key "a.b", so the
      // second is reported and dropped.
      if (!out.emplace(key, std::string(d.Text(v))).second)
        errors.push_back(d.Error(k, "duplicate setting " + Quote(key)));
    } else {
      errors.push_back(d.Error(v, "setting " + Quote(key) + " is a text value"));
    }
  });
}

}  // namespace

void DeploySettings::Read(const std::filesystem::path& file, const std::string& label,
                          std::vector<ContentError>& errors) {
  values_.clear();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  Document d;
  if (!ReadDocument(file, label, d, errors) || d.IsNull(d.root)) return;
  if (!d.IsMap(d.root)) {
    errors.push_back(d.Error(d.root, "deploy.yaml is a mapping of setting names to values"));
    return;
  }
  Flatten(d, d.root, "", values_, errors);
}

std::optional<std::string> DeploySettings::Get(std::string_view key) const {
  // A variable that is set but empty still overrides the file.
  if (const char* env = std::getenv(EnvironmentName(key).c_str())) return std::string(env);
  if (auto it = values_.find(key); it != values_.end()) return it->second;
  return std::nullopt;
}

std::vector<std::string> DeploySettings::Values() const {
  std::vector<std::string> out;
  // A file key overridden in the environment turns up in both passes, so its value is listed
  // twice.
  for (const auto& [key, value] : values_)
    if (auto v = Get(key)) out.push_back(*v);
  constexpr std::string_view kPrefix = "REACH_DEPLOY_";
  for (char** env = environ; env && *env; ++env) {
    const std::string_view entry(*env);
    const size_t eq = entry.find('=');
    if (entry.starts_with(kPrefix) && eq != std::string_view::npos)
      out.emplace_back(entry.substr(eq + 1));
  }
  return out;
}

// Different keys can share a name: "a.b" and "a-b" both give REACH_DEPLOY_A_B.
std::string DeploySettings::EnvironmentName(std::string_view key) {
  std::string name = "REACH_DEPLOY_";
  for (const char c : key) {
    if (c >= 'a' && c <= 'z') {
      name += static_cast<char>(c - 'a' + 'A');
    } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      name += c;
    } else {
      name += '_';
    }
  }
  return name;
}

}  // namespace reach::content
