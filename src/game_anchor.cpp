// Keeps the game archive non-empty while folders are still being filled.
namespace reach::detail {
int game_anchor = 0;
}
