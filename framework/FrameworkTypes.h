#pragma once

#include <QString>

// The enumerations and the descriptor record shared by the host and its snap-ins. The
// values are part of the contract: snap-ins compare and store them as numbers.
namespace OvelInterface {

enum WindowEvents : qint32 {
    weOnShow = 1,
    weOnHide = 2,
    weOnInit = 3,
    weOnFocus = 4,
    weOnUnLoad = 5,
};

// The kind of window an event concerns; a sink also writes wiMDIChildCancel into the
// return message of a window event to refuse a new snap-in window.
enum WindowTypes : qint32 {
    wiMDIParent = 1,
    wiMDIchild = 2,
    wiMDIChildCancel = 10,
};

enum ClickEvents : qint32 {
    teGroupBarClicked = 1,
    teToolBarClicked = 2,
    teToolBarPopUp = 3,
    teMenuClicked = 4,
};

enum ControlEvents : qint32 {
    wceOnLoad = 1,
    wceOnUnLoad = 2,
    wceOnResize = 3,
};

enum RecordsetEvents : qint32 {
    reRecordSetEdit = 1,
    reRecordsetAddNew = 2,
    reRecordsetDelete = 3,
};

enum RecordsetTypes : qint32 {
    rtADORecordSet = 1,
};

// Which host window a descriptor asks for.
enum OvelWindowType : qint32 {
    wtMainForm = 1,
    wtMDIData = 2,
    wtUserForm = 3,     // a user window with an extension point
    wtUserDialog = 4,   // no window: the snap-in shows its own dialog
    wtURL = 5,          // a browser window showing the descriptor's RecordSource
};

// What OvelForms::CreateForm fills a new descriptor from.
struct TOvelFormType
{
    QString strFileName;
    QString strName;
    QString strCaption;
    QString strDataSource;
    QString strParentForm;
    OvelWindowType enWindowType = OvelWindowType(0);
    QString strIconKey;
    bool boolCreateToolbarButton = false;
};

} // namespace OvelInterface
