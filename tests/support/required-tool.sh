# Sourced by the shell test runners. skip_or_fail_without_tool TOOL HOW-TO-INSTALL: exits 77 (skipped)
# when a program the check needs is missing, or 1 (failed) under CI (CI=true), so that CI never passes
# without having run the check.
skip_or_fail_without_tool() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $1 not found: $2 (CI=true: every test must run)" >&2
    exit 1
  fi
  echo "SKIP: $1 not found: $2" >&2
  exit 77
}
