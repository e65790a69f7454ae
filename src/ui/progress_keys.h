#pragma once
// Stored-settings keys of the game's progress. Every value is an integer; a
// key never written reads as 0. The level writes them and the menus read
// them, so they sit in ui/, below both.

namespace reach::game {

// The chapter the next level load starts in (0-6).
inline constexpr const char* kChapterKey = "chapter";
// The furthest chapter reached (0-6); only ever raised through play.
inline constexpr const char* kTotalPassChapterKey = "TotalPassChapter";
// 1 once the player has been turned to face the breaking glass.
inline constexpr const char* kBreakGlassKey = "breakGlass";
// The highest chapter index the game stores.
inline constexpr int kLastChapter = 6;

}  // namespace reach::game
