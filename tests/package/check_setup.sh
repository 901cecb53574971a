# Sourced by the package checks after their arguments are read: the
# repository's root (source_root), a scratch folder (work) removed on exit
# - KEEP=1 keeps it, for a look after a failure - and fail MESSAGE.
source_root=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../..")
check_name=$(basename "$0" .sh)
work=$(mktemp -d "/tmp/morvex-$check_name.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM
fail() { echo "$check_name: $*" >&2; exit 1; }
