#!/usr/bin/env bash
# Brings translations/*.ts up to the texts marked with VANTOR_TR in the Qt-free code (the
# printable report and the review), keeping the translations already made. Run it after
# such a text changed, then translate what Qt Linguist shows as unfinished.
#   scripts/update-translations.sh [TS_FILE]   (another .ts to write: the test of currency)
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)
[ -x "$lupdate" ] || { echo "update-translations: no lupdate (Debian: qt6-l10n-tools)" >&2; exit 2; }
"$lupdate" -silent -tr-function-alias QT_TRANSLATE_NOOP+=VANTOR_TR -locations none -no-obsolete \
    -target-language ru src/core src/sim -ts "${1:-translations/vantor_ru.ts}"
