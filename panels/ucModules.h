#pragma once

#include "panels/PanelControl.h"

namespace panels {

// A panel for a window of script modules. It keeps the panel colours and fills its window;
// it shows nothing of its own (the module window uses the script editor).
class DRC_PANELS_EXPORT ucModules : public PanelControl
{
    Q_OBJECT
    Q_PROPERTY(qint32 BackColorStart MEMBER BackColorStart)
    Q_PROPERTY(qint32 BackColorEnd MEMBER BackColorEnd)

public:
    Q_INVOKABLE explicit ucModules(QWidget *parent = nullptr);

    qint32 BackColorStart = 0;
    qint32 BackColorEnd = 0;

protected:
    void initPanel() override;
};

} // namespace panels
