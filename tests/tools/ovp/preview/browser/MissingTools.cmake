# Run by CTest in place of the browser test when node or npm is missing: fails with the reason.
message(FATAL_ERROR "browser test: ${MISSING} not installed; run scripts/setup.sh (it installs nodejs, npm and chromium)")
