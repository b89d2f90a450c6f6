#pragma once
// The two sides of a days run (app/days.h): the parent plans the sessions and keeps the
// figures (days.cpp), each session is a child process that plays and reports (days_session.cpp).
//
// The child reports over a pipe, one text line per event, the kind first:
//   L <fingerprint>            the record loaded at the start ("-" for a first-run record)
//   s <fingerprint>            a save begins: the store may hold this record from now on
//   S <played s> <fingerprint> that save reached the store
//   V 0|1                      whether the stored file decoded after the save (verifySaves)
//   M <played s> <ticks> <name>  a milestone first held
//   R …  P …                   a played minute's row and process figures
//   K <played s> <frames>      stopped for its kill after this many frames of its own
//   Q <played s>  E  X <why>   the host quit, the session ended, it failed
// A fingerprint is a hash of the record's whole stored stream, taken of the record the store
// is handed (the one written), never of the live record a frame later.

#include <cstdint>
#include <string>

#include "app/options.h"
#include "engine/platform/clock.h"

namespace app {

/// What the parent asks one session process to play.
struct SessionSpec {
  int index = 0;  // 0-based over the run
  std::uint64_t seed = 1;
  engine::DateTime clockStart;
  std::int64_t playedBase = 0;  // frames played before this process, over the run
  std::int64_t frames = 0;      // frames to play
  std::int64_t stopAt = -1;     // stops itself for its kill after this frame; -1: never
  /// With stopAt: stops instead inside the first save after that frame, before this step of
  /// it (each file operation of the store is one step); -1: at the end of frame stopAt.
  int stopInSave = -1;
  bool verifySaves = false;
};

/// Plays one session in `opt.dataDir` and reports on `fd`; ends the process.
[[noreturn]] void PlaySession(const Options& opt, const SessionSpec& spec, int fd);

}  // namespace app
