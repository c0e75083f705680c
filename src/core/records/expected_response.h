#pragma once

#include <string>

namespace vantor {

// What a trainer's malfunction asks of the operator, as the review judges it.
struct ExpectedResponse
{
    // False where the plant copes by itself (an empty bin: the doser waits for the refill);
    // the review then shows what was done but no deadline counts it.
    bool needed = false;
    const char *what = ""; // for the trainee's review
};

// The response to the malfunction called `name` (feeder3, bin2_empty …), by its kind. A
// name the table does not know asks for a response: a new fault is judged until it is
// put in the table.
ExpectedResponse expectedResponse(const std::string &name);

} // namespace vantor
