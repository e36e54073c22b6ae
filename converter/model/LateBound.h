#pragma once

#include <QStringView>
#include <initializer_list>

#include "platform/vb/Variant.h"

class QObject;

namespace converter {

// Calls a member by name when the object's class has it; Empty otherwise. For the few
// operations of the model that other parts of the library provide on the same objects
// (opening a store, reading a schema, re-reading an item's columns).
vb::Variant callIfPresent(QObject *object, QStringView member, std::initializer_list<vb::Variant> arguments);

} // namespace converter
