#pragma once

#include <QByteArray>
#include <QString>

#include "converter/model/CXMLADO.h"

namespace converter::ProjectDocument {

// A project file is outside input: whoever hands one over decides its size and shape.
// These bounds lie far beyond any project a user builds and keep a hostile file from
// costing the process its memory or its stack.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;
constexpr int MaxDepth = 256;

// The German reason for refusing a file of that many bytes.
QString tooLargeText(qint64 size);

// The checked document of a project file's bytes, decoded as a byte-order mark or the
// XML declaration says (UTF-8 without either, Windows-1252 when the bytes are no valid
// UTF-8). A file that is not well-formed XML (also: a second root element, an attribute
// given twice, a character reference to NUL), that nests deeper than MaxDepth, that is
// larger than MaxFileSize or that has no PROJECT element gives no document; errorText
// then says why, quoting at most a short piece of the faulty line.
XmlDocumentPtr read(const QByteArray &bytes, QString &errorText);

} // namespace converter::ProjectDocument
