#pragma once

#include <QString>

class CConverter;
class QWidget;

namespace converter {

// Hands the run log of the converter's last run to the user's mail program, addressed to
// the support address of the settings, and tells the user whether that worked.
void mailRunLog(CConverter &converter, QWidget *parent);

// The support address: the value "SupportAddress" of the product's key of the current
// user; "" (the user fills it in) when it is not set.
QString supportAddress();

} // namespace converter
