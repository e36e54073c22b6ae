#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/ado/Provider.h"

namespace ado {

class ConnectionText;

// Chooses the provider that a connection text asks for.
namespace providers {

// A provider for the text, not yet opened. Texts that name no provider available here
// (a driver that is not registered, a library path as driver, a missing Oracle driver)
// are refused with a German message before anything is loaded.
// An existing Jet file can only be read: asking to write it (forWriting) refuses it at
// once; otherwise it opens read-only and refuses every change.
std::unique_ptr<Provider> create(const QString &connectionText, bool forWriting);

// Providers of other kinds of store (text files, spreadsheets) join here: a factory
// answers nullptr for texts it does not serve. Factories are asked before the built-in ones.
using Factory = std::function<std::unique_ptr<Provider>(const ConnectionText &text, bool forWriting)>;
void registerFactory(Factory factory);

// The database file of a Jet text ("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<file>"),
// with "\" taken as "/"; "" for other texts.
QString jetFileName(const ConnectionText &text);
// Whether a file is a Jet/ACE database.
DRC_ADO_EXPORT bool isJetFile(const QString &fileName);
// The format of a Jet/ACE database as its header tells it: 0 for Jet 3 (Access 97), 1 for
// Jet 4 (Access 2000 to 2003), 2 and later for ACE; -1 for any other file.
DRC_ADO_EXPORT int jetFileVersion(const QString &fileName);

} // namespace providers
} // namespace ado
