/*
 * Exposes a page's text and picture to reflection under their member names.
 */
#include "ui/guidance.h"

namespace reach::game {

void Guidance::Reflect(TypeBuilder<Guidance>& t) {
  t.Field("txtDetails", &Guidance::txtDetails).Field("spriteDetails", &Guidance::spriteDetails);
}

}  // namespace reach::game
