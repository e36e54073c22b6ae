/*
 * Builds vCard texts for the contact tests and writes them to disk. writeFile creates any missing
 * parent folders before writing, and readFile comes from the support code so tests can check what
 * was saved. The fixtures cover a version 3.0 card with CRLF line ends and folded lines, a version
 * 4.0 card with LF ends and a tab-folded line, a group card, and a minimal generated contact.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include "converter/QtTestPrinters.h"
#include "support/FileContents.h"

// Contact files as address books and sync tools write them.
namespace contacttest {

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    // Parent folders are made first, so a test can write straight into a store subfolder that does
    // not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // ASSERT_TRUE in a void helper only returns from this helper. The caller keeps running, but
    // the test is already marked failed and nothing is written.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

using support::readFile;

// Version 3.0 with folded lines, escapes, umlauts, a photo, a label and a user property.
inline QByteArray meier30()
{
    return "BEGIN:VCARD\r\n"
           "VERSION:3.0\r\n"
           "N:M\xc3\xbcller-Meier;J\xc3\xbcrgen;Karl;Dr.;jun.\r\n"
           "FN:Dr. J\xc3\xbcrgen Karl M\xc3\xbcller-Meier\r\n"
           "ORG:Gr\xc3\xbc\xc3\x9f & S\xc3\xb6hne\\, KG;Vertrieb\r\n"
           "TITLE:Leiter\r\n"
           "TEL;TYPE=WORK,VOICE,PREF:+49 30 1234\r\n"
           "TEL;TYPE=WORK,VOICE:+49 30 5678\r\n"
           "TEL;TYPE=HOME:+49 30 9999\r\n"
           "TEL;TYPE=CELL:+49 171 1\r\n"
           "TEL;TYPE=PAGER:0800 1\r\n"
           "EMAIL;TYPE=INTERNET:juergen@example.de\r\n"
           "EMAIL;TYPE=INTERNET:jm@example.org\r\n"
           "ADR;TYPE=WORK:;;Hauptstra\xc3\x9f""e 1;Berlin;;10115;Deutschland\r\n"
           "LABEL;TYPE=WORK:Hauptstra\xc3\x9f""e 1\\n10115 Berlin\r\n"
           "BDAY:1965-04-12\r\n"
           "NOTE:Erste Zeile\\nZweite Zeile mit einem sehr langen Text\\, der über die Grenze v\r\n"
           " on fünfundsiebzig Zeichen hinaus geht\r\n"
           "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQ\r\n"
           " AAAQABAAD\r\n"
           "item1.X-ABLabel:Assistent\r\n"
           "X-DRCONVERT-USER;X-NAME=Kunden-Nr.:K-4711\r\n"
           "X-DRCONVERT-USER;X-NAME=\"Bemerkung: intern\":A\\, B\r\n"
           "END:VCARD\r\n";
}

// Version 4.0, folded with a tab and LF line ends, with a REV.
inline QByteArray schulz40()
{
    // The tab-indented line continues X-DRCONVERT-CUSTOMERID. Unfolding must drop the LF and the
    // tab, which gives the single joined value the mapping test expects.
    return "BEGIN:VCARD\n"
           "VERSION:4.0\n"
           "FN:Anna Schulz\n"
           "N:Schulz;Anna;;;\n"
           "EMAIL:anna@example.de\n"
           "GENDER:F\n"
           "REV:20240102T030405Z\n"
           "URL;TYPE=work:https://example.de/a,b\n"
           "X-DRCONVERT-CUSTOMERID:C-0\n"
           "\tO'Brien [1]\n"
           "END:VCARD\n";
}

inline QByteArray distributionList()
{
    return "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Alle\r\nMEMBER:urn:uuid:1\r\nEND:VCARD\r\n";
}

// FN is built as first, space, last, and N as last;first with the other parts empty. extra is
// inserted raw before END, so it must end in its own CRLF.
inline QByteArray contact(const QString &last, const QString &first, const QByteArray &extra = {})
{
    return "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:" + (first + QLatin1Char(' ') + last).toUtf8() + "\r\nN:" + last.toUtf8() + ";"
           + first.toUtf8() + ";;;\r\n" + extra + "END:VCARD\r\n";
}

} // namespace contacttest
