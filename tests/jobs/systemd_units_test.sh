#!/usr/bin/env bash
# The systemd units shipped with korva-jobs, as systemd reads them:
# systemd-analyze verify on copies whose ExecStart names the program just
# built (verify wants an existing executable). Any complaint fails, also one
# systemd only warns about (an unknown key is ignored, and the unit would
# silently lose it). The service runs as its own account, the job file only.
# Usage: systemd_units_test.sh UNITS_FOLDER KORVA_JOBS
set -euo pipefail
units=$1
program=$2
if ! command -v systemd-analyze >/dev/null; then
  echo "systemd-analyze is missing (scripts/setup.sh installs systemd)" >&2
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$units"/korva-jobs.service "$units"/korva-jobs.timer "$work"/
sed -i "s#^ExecStart=/usr/local/bin/korva-jobs #ExecStart=$program #" "$work"/korva-jobs.service
grep -q "^ExecStart=$program --jobs /etc/korva/jobs.conf\$" "$work"/korva-jobs.service
grep -q '^User=korva-jobs$' "$work"/korva-jobs.service
grep -q '^UMask=0077$' "$work"/korva-jobs.service
cd "$work"
if ! report=$(systemd-analyze verify --man=no ./korva-jobs.timer ./korva-jobs.service 2>&1) ||
   [ -n "$report" ]; then
  echo "systemd-analyze verify:" >&2
  echo "$report" >&2
  exit 1
fi
# The timer's time is one systemd reads as meant: every day at 19:30.
calendar=$(sed -n 's/^OnCalendar=//p' korva-jobs.timer)
systemd-analyze calendar "$calendar" | grep -q 'Normalized form: \*-\*-\* 19:30:00'
echo "units verified"
