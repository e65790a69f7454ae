#include "ui/type_text.h"

#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"

namespace reach::game {
namespace {

// Bytes of the UTF-8 sequence starting at s[i] (1 for stray bytes).
size_t CharacterLength(const std::string& s, size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  size_t n = lead < 0x80           ? 1
             : (lead >> 5) == 0x6  ? 2
             : (lead >> 4) == 0xE  ? 3
             : (lead >> 3) == 0x1E ? 4
                                   : 1;
  if (i + n > s.size()) n = 1;
  return n;
}

}  // namespace

void TypeText::Start() { (void)StartCoroutine(Type()); }

Routine TypeText::Type() {
  const std::string source = text;
  size_t position = 0;
  co_await WaitForEndOfFrame{};
  if (txtComponent) {
    // Room for the whole text now, so typing it out allocates nothing.
    std::string room;
    room.reserve(txtComponent->text().size() + source.size());
    room = txtComponent->text();
    txtComponent->SetText(std::move(room));
  }
  while (position < source.size()) {
    const size_t length = CharacterLength(source, position);
    if (txtComponent) txtComponent->AppendText(std::string_view(source).substr(position, length));
    position += length;
    // The delay as it stands now: a press shortens only the waits after it.
    co_await WaitForSeconds{typingDelay};
  }
  co_await WaitForEndOfFrame{};
  Log::Info("Typing is Complete");
  typingComplete = true;
}

void TypeText::CloseIntro() {
  if (Parent) Tween::Scale(Parent->transform(), {0, 0, 0}, 0.5f);
}

void TypeText::Update() {
  const Input& input = world().input();
  if (input.GetMouseButtonDown(0)) {
    typingDelay = kPressedDelay;
    if (typingComplete) CloseIntro();
  }
  if (input.GetMouseButtonUp(0)) typingDelay = kNormalDelay;
}

void TypeText::Reflect(TypeBuilder<TypeText>& t) {
  t.Field("text", &TypeText::text)
      .Field("Parent", &TypeText::Parent)
      .Field("txtComponent", &TypeText::txtComponent)
      .Field("typingDelay", &TypeText::typingDelay)
      .Field("typingComplete", &TypeText::typingComplete)
      .Method("CloseIntro", &TypeText::CloseIntro);
}

}  // namespace reach::game
