#!/usr/bin/env bash
# Runs the test suite of a build made with the sanitizers (scripts/sanitize.sh's gcc build, or the clang build that
# scripts/fuzz.sh makes of the whole tree) under the options they need, leaks reported. Any finding fails the test
# it happens in, except findings inside other libraries: scripts/lsan.supp lets their leaks through,
# scripts/ubsan.supp their undefined behaviour, and tests/CMakeLists.txt says which programs must also live with the
# browser engine's own mismatched deletes.
# Usage: bash scripts/sanitized-ctest.sh <build folder> [ctest args...]   (ZUBQ_JOBS=<n> limits parallel tests)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
shift
jobs=${ZUBQ_JOBS:-$(nproc)}
# intercept_tls_get_addr=0: the leak check's scan of thread-local blocks that dlopen'ed libraries get (the
# validator library and what it loads) takes a wrong start and size for some of them in gcc 12's runtime and then
# crashes the check at exit ("Tracer caught signal 11"), depending only on where the block lies. Without it the
# check leaves those blocks out; a block they alone point to would be reported, never hidden.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=0:check_initialization_order=1:intercept_tls_get_addr=0
# The suppression lists go to a folder every user may read: run by the superuser, the desktop tests start the
# program as an unprivileged user, who may not enter the folder the tree lies in (a CI clone lies in a private
# temporary folder), and a sanitizer that cannot read its list ends the program at its start.
supp=$(mktemp -d "${TMPDIR:-/tmp}/zubquillon-sanitizers.XXXXXX")
trap 'rm -rf "$supp"' EXIT
cp "$root/scripts/lsan.supp" "$root/scripts/ubsan.supp" "$supp/"
chmod 755 "$supp"
chmod 644 "$supp/lsan.supp" "$supp/ubsan.supp"
export LSAN_OPTIONS=suppressions=$supp/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=suppressions=$supp/ubsan.supp:print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
cd "$build"
# A sanitized program runs two to five times slower than an ordinary one: a test's time limit grows with it.
# A repeat a caller asks for (a test that fails once in a while on a busy machine) must not let a sanitizer's
# finding pass: a finding that shows one run in two is a finding. Every run's output stays in the test log, which
# is read afterwards: a report there fails the suite, whatever the repeat made of its test.
log="$build/Testing/Temporary/LastTest.log"
rm -f "$log"
status=0
ctest --output-on-failure -j "$jobs" --timeout 900 "$@" || status=$?
findings='ERROR: (AddressSanitizer|LeakSanitizer|ThreadSanitizer|MemorySanitizer)|WARNING: ThreadSanitizer|SUMMARY: UndefinedBehaviorSanitizer|runtime error: '
if [ -f "$log" ] && grep -qE "$findings" "$log"; then
  echo "sanitized-ctest: a sanitizer reported a finding (a later run that passed does not clear it):" >&2
  grep -nE "$findings" "$log" | head -n 20 >&2
  exit 1
fi
exit "$status"
