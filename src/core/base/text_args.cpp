/*
 * Scans the pattern once, copying it and replacing each %N place by its argument.
 */
#include "base/text_args.h"

namespace rizud {

std::string textArgs(std::string_view pattern, std::initializer_list<std::string_view> args)
{
    std::string out;
    out.reserve(pattern.size() + 32);
    const size_t count = args.size();
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        // "%0", a trailing '%' and '%' before a non-digit are copied as they stand.
        if (c != '%' || i + 1 >= pattern.size() || pattern[i + 1] < '1' || pattern[i + 1] > '9') {
            out += c;
            ++i;
            continue;
        }
        size_t number = static_cast<size_t>(pattern[i + 1] - '0');
        size_t end = i + 2;
        // A second digit always joins the number: with two arguments "%12" is place 12, which has
        // no argument and is kept as "%12" rather than read as argument 1 followed by "2".
        if (end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9') {
            number = number * 10 + static_cast<size_t>(pattern[end] - '0');
            ++end;
        }
        if (number > count) {
            out.append(pattern.substr(i, end - i));
        } else {
            // number is at least 1 here and at most count, so the index is in range.
            out.append(*(args.begin() + (number - 1)));
        }
        i = end;
    }
    return out;
}

} // namespace rizud
