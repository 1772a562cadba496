#pragma once

#include <string>

class bV_Data;

// The readable text of a value tree, for the log: one line per table entry,
// "key = 'text'" for a string and "key = " for anything else, each followed by
// cSeparator; a nested table or array follows its key's line one level deeper.
// Lines from depth 2 on are indented by one cIndent per level below 1. An array
// lists only the tables among its elements, at its own depth. At depth 0 the text
// begins with cSeparator. Anything but a table or an array gives "".
//
// Levels deeper than kMaxDepth are left out: a script's error report carries the
// script's locals, and a table nested thousands deep would otherwise take the
// stack and, with its indents, the memory.
constexpr int kFormatMaxDepth = 64;
std::string FormatDataTree(const bV_Data* pValue, int iDepth, char cSeparator, char cIndent);
