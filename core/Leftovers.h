#pragma once
// What steps killed part way leave in the program folder: the copy a restore
// was proving, the database an --init-database was making, the settings
// file's temporary copies, a password change's copies, the record of the
// automatic backup or of an unfinished conversion being written, a manual
// backup's copy in the program's own backup folder. The folder's lock
// (ProgramLock) rules out a step of another copy of the program writing them,
// so the holder of the lock removes them at its start. (The copies of an
// automatic backup go at the next exit into their folder, a manual backup's
// elsewhere at the next backup there.)

namespace Leftovers {
void removeAtStart();
} // namespace Leftovers
