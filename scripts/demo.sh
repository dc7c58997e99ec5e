#!/usr/bin/env bash
# The offline demo: Czech sentences spoken by espeak-ng into a video, transcribed by the bundled
# demo model through the real program, the subtitles printed beside what was said.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
exec python3 "$root/tools/demo-model/demo.py" "$@"
