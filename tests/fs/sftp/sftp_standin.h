// A small SFTP server of the tests, speaking over standard input and output like the subsystem
// ssh runs, serving a folder of the test's temp dir, with knobs for the faults a real server
// does not make on demand. The fake ssh the tests put first on PATH starts the test program
// itself in this mode (see sftp_test_env.h).
//
// Knobs ("name=value" arguments after the served folder):
//   version=N         the VERSION it announces (default 3)
//   first-len=N       answers INIT with a bare packet length N instead of VERSION
//   status-id=N       answers every single request with a STATUS of code 0 and this id
//   names-per-reply=N NAME replies carry at most N entries (default 100)
//   hold-readdirs=N   answers READDIRs only while N of them wait (then all at the end)
//   read-cap=N        DATA replies carry at most N bytes
//   past-end=N        READs past a file's end get zeros instead of end-of-file, up to offset N
//   odd-names=1       every listing gets the extra entries of the odd-names table
//   deny=SUFFIX       OPENDIR of a path ending in SUFFIX is refused ("Permission denied")
//   hold-opendir=GO   OPENDIR creates GO.waiting, then waits until the file GO exists
//   fail-rename=A,B   RENAME fails when its old path contains A or B
//   log=PATH          appends one line per request: "READ <len>", "READDIR-WAITING <n>", ...
#pragma once

int SftpStandinServe(int argc, char** argv);
