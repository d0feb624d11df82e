#!/bin/bash
# Checks every shell script of the project: shellcheck finds nothing, and each script that is run (not sourced)
# stops at the first failing command and at an unset variable (set -eu, or bash's set -euo pipefail).
# Usage: check_scripts.sh SOURCE_DIR. Scripts are the *.sh and *.sh.in files and any file starting with #!/bin/sh
# or #!/bin/bash, outside build folders.
set -euo pipefail
cd "$1"
mapfile -t scripts < <(
  find . \( -path './build*' -o -path './.git' \) -prune -o -type f -print | sort | while read -r f; do
    case $f in
      *.sh | *.sh.in) echo "${f#./}" ;;
      *) head -c 20 "$f" | grep -Eq '^#!/bin/(ba)?sh' && echo "${f#./}" ;;
    esac
  done || true
)
[ ${#scripts[@]} -gt 0 ] || { echo "check_scripts: no scripts found in $1" >&2; exit 1; }
status=0
shellcheck -x "${scripts[@]}" || status=1
for f in "${scripts[@]}"; do
  head -n 1 "$f" | grep -q '^#!' || continue  # sourced: it runs under its caller's settings
  grep -Eq '^set -(eu|euo pipefail)$' "$f" || { echo "$f: no 'set -eu' (or 'set -euo pipefail')" >&2; status=1; }
done
[ $status -eq 0 ] && echo "check_scripts: ${#scripts[@]} scripts are clean"
exit $status
