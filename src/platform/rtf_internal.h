#pragma once
// What the reader, the search and the conversion to a QTextDocument agree on about a document's tree.
#include "platform/rtf_document.h"

namespace rtf {

// How a group shows: not at all (font table, {\*...}), as a picture, or as part of the text around it.
enum class GroupRole { Hidden, Picture, Inline };
GroupRole roleOf(const RtfNode& group);

// The character a structural control word stands for in the visible text ('\n' paragraph or row end,
// U+2028 line break, '\t' tab or cell end), 0 for any other word.
char16_t separatorOf(const QByteArray& word);

} // namespace rtf
