#include "platform/window/bV_KeyTable.h"

namespace
{
struct KeyRange
{
    int32_t first;
    int32_t last;
};

// Editing and control keys, digits, letters and the system keys beside them, the
// numeric pad, function keys F1-F12, the lock keys and the punctuation keys.
constexpr KeyRange kAcceptedRanges[] = {
    {8, 9},     {13, 13},   {16, 17},   {19, 20},   {27, 27},   {32, 40},   {46, 46},
    {48, 57},   {65, 93},   {96, 107},  {109, 123}, {144, 145}, {186, 192}, {219, 222},
};
} // namespace

bool IsAcceptedKeyCode(int32_t iCode)
{
    for (const KeyRange& range : kAcceptedRanges)
        if (iCode >= range.first && iCode <= range.last)
            return true;
    return false;
}
