#pragma once

#include "records.h"

#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace vantor {

// A batch field's value: a number, a text, or nothing (the fields of a bin the recipe leaves
// out, NULL in Journal.db and empty in the CSV).
using BatchValue = std::variant<std::monostate, std::int64_t, std::string>;

// One field of the batch record: its Journal.db column (also its SQL parameter, ":column"),
// its CSV header, its JSON key, its label in a table, the form it is shown in, and where
// the record keeps it. Everything that stores, lists or shows a batch reads this table.
struct BatchField
{
    enum class Form {
        text, // as it is
        count, // a whole number
        kg,
        plantTime, // milliseconds of plant time, shown as the session's clock
        duration, // milliseconds, shown as seconds
        wall, // UTC text
    };

    const char *column;
    const char *csv;
    const char *json;
    const char *label;
    Form form;
    bool shown; // in the console's and the review's tables; the CSV and JSON hold every field
    BatchValue (*get)(const BatchRecord &);
    void (*set)(BatchRecord &, const BatchValue &);
};

// Every field of the batch record, in Journal.db's and the CSV's order.
std::span<const BatchField> batchFields();

// The form's name in the console's JSON: "text", "count", "kg", "plantTime", "duration", "wall".
const char *formName(BatchField::Form form);

} // namespace vantor
