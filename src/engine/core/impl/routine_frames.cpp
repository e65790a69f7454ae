// Blocks for routine frames in power-of-two classes, each class given a
// chunk of blocks when the first world is made: a routine started in play,
// of whatever size, takes a block freed by an earlier one or one left from
// the chunk. Freed blocks go back to their class; chunks stay for the
// process (the pool is as large as the most routines alive at once).

#include <array>
#include <mutex>
#include <new>
#include <vector>

#include "engine/core/routine.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define REACH_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define REACH_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define REACH_POISON(p, n) ((void)(p), (void)(n))
#define REACH_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace reach::detail {
namespace {

constexpr std::size_t kSmallest = 64;
constexpr int kClasses = 7;  // 64 B .. 4 KB; larger frames use operator new
constexpr int kBlocksPerChunk = 16;

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::mutex mutex;
  std::array<FreeBlock*, kClasses> free{};
  std::vector<void*> chunks;  // every chunk, so each stays reachable
  bool filled = false;

  static std::size_t BlockSize(int cls) { return kSmallest << cls; }

  void Push(int cls, void* block) {
    auto* b = static_cast<FreeBlock*>(block);
    b->next = free[static_cast<std::size_t>(cls)];
    free[static_cast<std::size_t>(cls)] = b;
    REACH_POISON(reinterpret_cast<char*>(b) + sizeof(FreeBlock),
                 BlockSize(cls) - sizeof(FreeBlock));
  }

  void Fill() {
    if (filled) return;
    filled = true;
    chunks.reserve(64);
    for (int c = 0; c < kClasses; ++c) AddChunk(c);
  }

  void AddChunk(int cls) {
    const std::size_t size = BlockSize(cls);
    char* chunk = static_cast<char*>(::operator new(size* kBlocksPerChunk));
    chunks.push_back(chunk);
    for (int i = kBlocksPerChunk - 1; i >= 0; --i)
      Push(cls, chunk + size * static_cast<std::size_t>(i));
  }
};

Pool& ThePool() {
  static Pool* pool = new Pool;  // never destroyed: frames may outlive static destructors
  return *pool;
}

int ClassOf(std::size_t size) {
  for (int cls = 0; cls < kClasses; ++cls)
    if (size <= Pool::BlockSize(cls)) return cls;
  return -1;
}

}  // namespace

void ReserveRoutineFrames() {
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  pool.Fill();
}

void* AllocateRoutineFrame(std::size_t size) {
  const int cls = ClassOf(size);
  if (cls < 0) return ::operator new(size);
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  pool.Fill();
  auto& head = pool.free[static_cast<std::size_t>(cls)];
  if (!head) pool.AddChunk(cls);
  FreeBlock* block = head;
  REACH_UNPOISON(block, Pool::BlockSize(cls));
  head = block->next;
  return block;
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
  const int cls = ClassOf(size);
  if (cls < 0) {
    ::operator delete(frame);
    return;
  }
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  pool.Push(cls, frame);
}

}  // namespace reach::detail
