/*
 * Registers the UI types under their names, then adds UISystem as a world system with priority
 * 100, which sets its place among the systems that run in priority order.
 */
#include "engine/ui/register_types.h"

#include "engine/core/registry.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace reach::ui {

void RegisterEngineTypes(Registry& registry) {
  registry.Add<Button>("Button");
  registry.Add<Canvas>("Canvas");
  registry.Add<CanvasGroup>("CanvasGroup");
  registry.Add<Sprite>("Sprite");
  registry.Add<Graphic>("Graphic");
  registry.Add<Image>("Image");
  registry.Add<RawImage>("RawImage");
  registry.Add<Text>("Text");
  registry.Add<Rect>("Rect");
  registry.Add<RectTransform>("RectTransform");
  registry.AddWorldSystem<UISystem>(100);
}

}  // namespace reach::ui
