// Running a job: validation, spell checking, the text tools and the link check, each giving a result handle.
#pragma once

#include "engine/ZubValidator.h"

#include <cstdint>

namespace zubengine {

// Runs the job JobH with the configuration ConfigH (the engine's lock held); the new result handle, or -1 when
// either handle is unknown or the job cannot run.
// A job that checks lets go of the engine's lock for its own work when only its entry point holds it, and needs
// the checker's lock (TCheckerHold) then; the job is out of the handle table meanwhile. StopsBefore: the engine's
// StopsAsked when the job was asked for (a stop asked since then is this job's).
ZUBInt RunJobLocked(ZUBInt ConfigH, ZUBInt JobH, ZUBInt RunFlags, std::uint64_t StopsBefore);
// True when the job JobH, run with RunFlags, uses the checker (its lock is taken first).
bool UsesChecker(ZUBInt JobH, ZUBInt RunFlags);

}  // namespace zubengine
