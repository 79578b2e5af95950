#pragma once
// What the reader, the writer, the search, the document and the conversion to a QTextDocument agree on
// about a document's tree.
#include "platform/rtf_document.h"

namespace rtf {

// How a group shows: not at all (font table, {\*...}), as a picture, or as part of the text around it.
enum class GroupRole { Hidden, Picture, Inline };
GroupRole roleOf(const RtfNode& group);

// The character a structural control word stands for in the visible text ('\n' paragraph or row end,
// U+2028 line break, '\t' tab or cell end), 0 for any other word.
char16_t separatorOf(const QByteArray& word);

// The file's bytes into root (an empty group) and its code page; false with error when it is not RTF.
bool read(const QByteArray& in, RtfNode& root, int& codePage, QString& error);
// The tree as 7-bit RTF.
QByteArray write(const RtfNode& root, int codePage, const RtfSaveOptions& options);

// The letters a control word is made of.
inline bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The page size and margin words.
inline bool isPageWord(const QByteArray& w)
{
    return w == "paperw" || w == "paperh" || w == "margl" || w == "margr" || w == "margt" || w == "margb";
}

// A picture's data as an image (rtf_images.cpp); null when it cannot be read or is too large.
QImage readImage(const QByteArray& data, const char* format);
QImage readDib(const QByteArray& dib);
QImage readDdb(const QByteArray& data, int width, int height, int bitsPerPixel, int widthBytes);
// The frame that stands for a picture we cannot show.
QImage frameImage(QSizeF points);

} // namespace rtf
