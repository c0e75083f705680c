#!/usr/bin/env bash
# translations/vantor_ru.ts holds every text marked VANTOR_TR, each translated, and nothing
# else: lupdate run again over the sources changes nothing in it.
#   translations_current.sh SOURCE_DIR
# Exit code 77 (skipped) without lupdate.
set -euo pipefail
source_dir=$(realpath "${1:?usage: translations_current.sh SOURCE_DIR}")
command -v lupdate >/dev/null || [ -x /usr/lib/qt6/bin/lupdate ] || { echo "no lupdate"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir/translations/vantor_ru.ts" "$work/now.ts"
bash "$source_dir/scripts/update-translations.sh" "$work/now.ts"
diff -u "$source_dir/translations/vantor_ru.ts" "$work/now.ts" ||
    { echo "translations/vantor_ru.ts is behind the sources: run scripts/update-translations.sh"; exit 1; }
if grep -n 'type="unfinished"' "$work/now.ts"; then
    echo "texts of translations/vantor_ru.ts not translated yet"
    exit 1
fi
echo "translations/vantor_ru.ts is current and complete"
