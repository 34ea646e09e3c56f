/*
 * The main window: it builds the actions, menus and tool bar, opens the CAN device through a
 * dialog and gives each of the device's channels an MDI child window. The status bar follows the
 * active child window, and its connections are rewired on each activation. Closing the device or
 * the window first asks closeRefusal for a reason to refuse. It then stops every channel, waits in
 * one box for all recordings, clears the buffers, deletes the windows and closes the device, while
 * clearing blocks a second close. A language change sets the language code, swaps the program's
 * and Qt's catalogues and resizes the tool buttons, and the LanguageChange event that follows
 * retranslates the texts.
 */
#include "merovast.h"

#include "dbcwidget.h"
#include "devcan.h"
#include "helplauncher.h"
#include "uiaboutdlg.h"
#include "uibusstatus.h"
#include "uibuffersetting.h"
#include "uicanobjlistwidget.h"
#include "uideviceinfodlg.h"
#include "uifirmwareprogressdlg.h"
#include "uilanguage.h"
#include "uiidformatsetting.h"
#include "uimdiarea.h"
#include "uimdichildcangen.h"
#include "uimessage.h"
#include "uinamesetting.h"
#include "uiopendevice.h"
#include "uistatusbar.h"
#include "ulbuffer.h"
#include "ulglobalset.h"
#include "ulnamemapping.h"
#include "ulsystem.h"
#include "ui_merovast.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QLibraryInfo>
#include <QMdiSubWindow>
#include <QToolBar>

namespace {

// Loaded at start-up and checked in the language menu at first.
const QString kChineseCatalogue = QStringLiteral(":/translations/Merovast_zh.qm");
// Used only until the first language change, which sets one of the two widths below.
constexpr int kStartToolButtonWidth = 75;
constexpr int kChineseToolButtonWidth = 60;
constexpr int kOtherToolButtonWidth = 78;
// Minimum window widths for each language; the constructor starts with the Chinese one.
constexpr int kChineseMinimumWidth = 1080;
constexpr int kOtherMinimumWidth = 1200;

// The first word of the bus-status window's title.
QString deviceFamily(uint32_t devType)
{
    // An unknown device type gives an empty family word.
    switch (devType) {
    case VCI_DRAVIN_PCI1:
    case VCI_DRAVIN_PCI2:
    case VCI_DRAVIN_PCI4:
        return QStringLiteral("DRAVIN");
    case VCI_KELMO_USB1:
    case VCI_KELMO_USB2:
        return QStringLiteral("KELMO");
    case VCI_DRAVEX_PCIE2:
    case VCI_DRAVEX_PCIE1:
        return QStringLiteral("DRAVEX");
    default:
        return QString();
    }
}

} // namespace

Merovast::Merovast(QWidget *parent) : QMainWindow(parent), form(std::make_unique<Ui::MerovastClass>())
{
    form->setupUi(this);
    setMinimumSize(kChineseMinimumWidth, 600);
    setWindowIcon(QIcon(QStringLiteral(":/Resources/Merovast.ico")));

    mdiArea = new UiMdiArea(this);
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea);

    // The actions must exist before the menus take them, and the tool bar only has buttons to size
    // after createMenus has added its actions.
    createActions();
    createMenus();
    // The buttons have fixed widths; a smaller face lets the labels fit.
    QFont toolBarFont = form->mainToolBar->font();
    // The face is shrunk by one point only when it is above 6, so it stays above 5 points.
    if (toolBarFont.pointSizeF() > 6) {
        toolBarFont.setPointSizeF(toolBarFont.pointSizeF() - 1);
        form->mainToolBar->setFont(toolBarFont);
    }
    setToolButtonWidth(kStartToolButtonWidth);

    statusBar = new UiStatusBar(this);
    setStatusBar(statusBar);

    // Enables and disables the device commands by whether a device is already open.
    updateActions();

    // Installing a translator posts a LanguageChange event, which changeEvent answers by
    // retranslating.
    installQtCatalogue(true);
    translator.load(kChineseCatalogue);
    QCoreApplication::installTranslator(&translator);
}

Merovast::~Merovast()
{
    delete dbcReplayWindow;
    // The channel windows' threads go first: save threads read the name map.
    qDeleteAll(mdiArea->subWindowList());
    delete UlNameMapping::getSingleton();
}

QAction *Merovast::createAction(const char *name, const QString &icon)
{
    // With an empty icon path the action gets no icon; every action's text is set later by
    // retranslateUi.
    auto *action = icon.isEmpty() ? new QAction(this) : new QAction(QIcon(icon), QString(), this);
    action->setObjectName(QLatin1String(name));
    return action;
}

void Merovast::createActions()
{
    exitAct = createAction("exitAct", QStringLiteral(":/Resources/exit.png"));
    // Closing all windows sends this window its close event, where closeRefusal and the device
    // close run.
    connect(exitAct, &QAction::triggered, qApp, &QApplication::closeAllWindows);
    importAct = createAction("importAct", QStringLiteral(":/Resources/import.png"));
    connect(importAct, &QAction::triggered, this, &Merovast::fileCnfImport);
    exportAct = createAction("exportAct", QStringLiteral(":/Resources/export.png"));
    connect(exportAct, &QAction::triggered, this, &Merovast::fileCnfExport);
    busStatusAct = createAction("busStatusAct", QStringLiteral(":/Resources/bus_status.png"));
    connect(busStatusAct, &QAction::triggered, this, &Merovast::toolBusStatus);
    nameSettingAct = createAction("nameSettingAct", QStringLiteral(":/Resources/name.png"));
    connect(nameSettingAct, &QAction::triggered, this, &Merovast::toolNameSetting);
    updateFirmwareAct = createAction("updateFirmwareAct", QStringLiteral(":/Resources/update.png"));
    // Hidden from the start, and updateActions keeps it hidden once a device is open.
    updateFirmwareAct->setVisible(false);
    connect(updateFirmwareAct, &QAction::triggered, this, &Merovast::toolUpdateFireware);

    toolbarsAct = createAction("toolbarsAct", QString());
    toolbarsAct->setCheckable(true);
    toolbarsAct->setChecked(true);
    connect(toolbarsAct, &QAction::triggered, this, &Merovast::viewToolbars);
    statusBarAct = createAction("statusBarAct", QString());
    statusBarAct->setCheckable(true);
    statusBarAct->setChecked(true);
    connect(statusBarAct, &QAction::triggered, this, &Merovast::viewStatusbar);

    tabbedAct = createAction("tabbedAct", QString());
    tabbedAct->setCheckable(true);
    tabbedAct->setChecked(true);
    connect(tabbedAct, &QAction::triggered, this, &Merovast::tabWindows);
    subWindowAct = createAction("subWindowAct", QString());
    subWindowAct->setCheckable(true);
    connect(subWindowAct, &QAction::triggered, this, &Merovast::subWindows);
    // Action groups are exclusive by default, so only one action of each pair stays checked.
    viewModeGroup = new QActionGroup(this);
    viewModeGroup->addAction(tabbedAct);
    viewModeGroup->addAction(subWindowAct);

    tileAct = createAction("tileAct", QString());
    tileAct->setCheckable(true);
    tileAct->setChecked(true);
    connect(tileAct, &QAction::triggered, mdiArea, &QMdiArea::tileSubWindows);
    cascadeAct = createAction("cascadeAct", QString());
    cascadeAct->setCheckable(true);
    connect(cascadeAct, &QAction::triggered, mdiArea, &QMdiArea::cascadeSubWindows);
    arrangeGroup = new QActionGroup(this);
    arrangeGroup->addAction(tileAct);
    arrangeGroup->addAction(cascadeAct);

    openAct = createAction("openAct", QStringLiteral(":/Resources/open.png"));
    connect(openAct, &QAction::triggered, this, &Merovast::openDevice);
    closeAct = createAction("closeAct", QStringLiteral(":/Resources/close.png"));
    connect(closeAct, &QAction::triggered, this, &Merovast::onCloseDevice);
    // bufferAct goes on the tool bar and bufferSettingAct into the menu; both open the same
    // dialog. The two ID format actions are paired the same way.
    bufferAct = createAction("bufferAct", QStringLiteral(":/Resources/buffer.png"));
    connect(bufferAct, &QAction::triggered, this, &Merovast::devBufferSetting);
    bufferSettingAct = createAction("bufferSettingAct", QStringLiteral(":/Resources/buffer.png"));
    connect(bufferSettingAct, &QAction::triggered, this, &Merovast::devBufferSetting);
    idFormatAct = createAction("idFormatAct", QStringLiteral(":/Resources/id_format.png"));
    connect(idFormatAct, &QAction::triggered, this, &Merovast::devIdFormatSetting);
    idFormatSettingAct = createAction("idFormatSettingAct", QStringLiteral(":/Resources/id_format.png"));
    connect(idFormatSettingAct, &QAction::triggered, this, &Merovast::devIdFormatSetting);
    aboutAct = createAction("aboutAct", QStringLiteral(":/Resources/about.png"));
    connect(aboutAct, &QAction::triggered, this, &Merovast::aboutHelp);
    deviceInfoAct = createAction("deviceInfoAct", QStringLiteral(":/Resources/info.png"));
    connect(deviceInfoAct, &QAction::triggered, this, &Merovast::showInfo);
    helpAct = createAction("helpAct", QStringLiteral(":/Resources/help.png"));
    connect(helpAct, &QAction::triggered, this, &Merovast::showHelp);

    manualScrollAct = createAction("manualScrollAct", QStringLiteral(":/Resources/manualScroll.png"));
    manualScrollAct->setCheckable(true);
    // The scroll actions only re-emit as this window's own signals, which createChildren connects
    // to every child.
    connect(manualScrollAct, &QAction::triggered, this, &Merovast::manualScrollSignal);
    autoScrollAct = createAction("autoScrollAct", QStringLiteral(":/Resources/autoScroll.png"));
    autoScrollAct->setCheckable(true);
    autoScrollAct->setChecked(true);
    connect(autoScrollAct, &QAction::triggered, this, &Merovast::autoScrollSignal);
    scrollGroup = new QActionGroup(this);
    scrollGroup->addAction(manualScrollAct);
    scrollGroup->addAction(autoScrollAct);

    watchAct = createAction("watchAct", QStringLiteral(":/Resources/watch.png"));
    watchAct->setCheckable(true);
    connect(watchAct, &QAction::triggered, this, &Merovast::onWatch);
    dbcReplayAct = createAction("dbcReplayAct", QStringLiteral(":/Resources/DBC.png"));
    connect(dbcReplayAct, &QAction::triggered, this, &Merovast::onDBCReplay);

    // Texts are set once every action exists. The language menu is built here because createMenus
    // reads languageActs.
    retranslateUi();
    createLanguageMenu();
}

void Merovast::createLanguageMenu()
{
    languageGroup = new QActionGroup(this);
    // Every .qm catalogue in the resources, sorted by file name, gets one checkable action.
    const QDir folder(QStringLiteral(":/translations"), QStringLiteral("*.qm"), QDir::Name, QDir::Files);
    for (const QString &file : folder.entryList()) {
        const QString path = folder.filePath(file);
        QAction *action = new QAction(languageName(path), this);
        // The catalogue path travels in the action's data and is read back in changeLanguage.
        action->setData(path);
        action->setCheckable(true);
        // Only the start-up catalogue starts checked, and the exclusive group keeps one language
        // checked from then on.
        action->setChecked(path == kChineseCatalogue);
        languageGroup->addAction(action);
        connect(action, &QAction::triggered, this, &Merovast::changeLanguage);
        languageActs.append(action);
    }
}

QString Merovast::languageName(const QString &catalogue)
{
    // Each catalogue names its own language; lupdate needs to see the text.
    static const char *const source = QT_TRANSLATE_NOOP("Merovast", "English");
    QTranslator probe;
    // A catalogue that does not load, or has no entry for the text, falls back to its file's base
    // name. For example, ":/translations/Merovast_zh.qm" gives "Merovast_zh".
    const QString name = probe.load(catalogue) ? probe.translate("Merovast", source) : QString();
    return name.isEmpty() ? QFileInfo(catalogue).completeBaseName() : name;
}

void Merovast::createMenus()
{
    form->menuFile->addAction(exitAct);

    form->menuOperation->addAction(openAct);
    form->menuOperation->addAction(closeAct);
    form->menuOperation->addSeparator();
    form->menuOperation->addAction(manualScrollAct);
    form->menuOperation->addAction(autoScrollAct);
    form->menuOperation->addSeparator();
    form->menuOperation->addAction(watchAct);
    form->menuOperation->addSeparator();
    form->menuOperation->addAction(bufferSettingAct);
    form->menuOperation->addAction(idFormatSettingAct);

    form->menuView->addAction(toolbarsAct);
    form->menuView->addAction(statusBarAct);

    form->menuTools->addAction(busStatusAct);
    form->menuTools->addAction(nameSettingAct);
    form->menuTools->addAction(updateFirmwareAct);

    form->menuWindow->addAction(tabbedAct);
    form->menuWindow->addAction(subWindowAct);
    form->menuWindow->addSeparator();
    form->menuWindow->addAction(tileAct);
    form->menuWindow->addAction(cascadeAct);

    form->menuLanguage->addActions(languageActs);

    form->menuHelp->addAction(helpAct);
    form->menuHelp->addAction(deviceInfoAct);
    form->menuHelp->addSeparator();
    form->menuHelp->addAction(aboutAct);

    // Several actions sit both in a menu and on the tool bar, and setToolButtonWidth sizes the
    // buttons these calls create.
    form->mainToolBar->addAction(openAct);
    form->mainToolBar->addAction(closeAct);
    form->mainToolBar->addAction(bufferAct);
    form->mainToolBar->addAction(idFormatAct);
    form->mainToolBar->addAction(busStatusAct);
    form->mainToolBar->addAction(nameSettingAct);
    form->mainToolBar->addAction(manualScrollAct);
    form->mainToolBar->addAction(autoScrollAct);
    form->mainToolBar->addAction(watchAct);
    form->mainToolBar->addAction(dbcReplayAct);
}

void Merovast::updateActions()
{
    const bool open = DevCan::instance().isOpen();
    openAct->setEnabled(!open);
    // These commands work only with an open device and its windows, so they are disabled until one
    // is open.
    for (QAction *action : {closeAct, tabbedAct, subWindowAct, tileAct, cascadeAct, deviceInfoAct})
        action->setEnabled(open);
    // Once a device opens the firmware command is hidden, and closing the device does not show it
    // again.
    if (open)
        updateFirmwareAct->setVisible(false);
}

void Merovast::setToolButtonWidth(int width)
{
    // The layout items of the tool bar hold its buttons; items without a widget are skipped.
    QLayout *layout = form->mainToolBar->layout();
    for (int i = 0; i < layout->count(); ++i) {
        if (QWidget *widget = layout->itemAt(i)->widget()) {
            // Equal minimum and maximum fix the width, so every button has the same size whatever
            // its label.
            widget->setMinimumWidth(width);
            widget->setMaximumWidth(width);
        }
    }
}

void Merovast::changeLanguage()
{
    // sender() is the action that triggered; a direct call has no sender and returns here.
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QString catalogue = action->data().toString();
    // Any catalogue path containing "zh" counts as Chinese; every other catalogue shares the Other
    // code and widths.
    const bool chinese = catalogue.contains(QLatin1String("zh"));
    // Set first: windows read the code while they retranslate.
    UiLanguage::setCode(chinese ? UiLanguage::Chinese : UiLanguage::Other);
    installQtCatalogue(chinese);
    // The translator is reloaded in place and installed again, which posts the LanguageChange
    // event that retranslates the windows.
    translator.load(catalogue);
    QCoreApplication::installTranslator(&translator);
    setToolButtonWidth(chinese ? kChineseToolButtonWidth : kOtherToolButtonWidth);
    setMinimumWidth(chinese ? kChineseMinimumWidth : kOtherMinimumWidth);
}

// Qt's catalogue as the system keeps it (Debian: qttranslations5-l10n), or
// one beside the program; without one Qt's texts stay English.
void Merovast::installQtCatalogue(bool chinese)
{
    // Removed first, so switching away from Chinese leaves Qt's own texts untranslated.
    QCoreApplication::removeTranslator(&qtTranslator);
    if (!chinese)
        return;
    const QString name = QStringLiteral("qtbase_zh_CN");
    // The system's Qt translations folder is tried before the program's own translations folder,
    // and the catalogue is installed only if one loads.
    if (qtTranslator.load(name, QLibraryInfo::location(QLibraryInfo::TranslationsPath))
        || qtTranslator.load(name, UlSystem::programFolder() + QStringLiteral("/translations")))
        QCoreApplication::installTranslator(&qtTranslator);
}

void Merovast::retranslateUi()
{
    // Only the actions made in code are named here; the form's menus are named by its own
    // retranslateUi.
    exitAct->setText(tr("Exit"));
    exitAct->setStatusTip(tr("Exit application"));
    importAct->setText(tr("Import"));
    importAct->setStatusTip(tr("Import Config"));
    exportAct->setText(tr("Export"));
    exportAct->setStatusTip(tr("Export Config"));
    busStatusAct->setText(tr("Bus Status"));
    busStatusAct->setStatusTip(tr("Bus Status"));
    nameSettingAct->setText(tr("Name Setting"));
    nameSettingAct->setStatusTip(tr("Name Setting"));
    updateFirmwareAct->setText(tr("Update Firmware"));
    updateFirmwareAct->setStatusTip(tr("Update Firmware"));
    toolbarsAct->setText(tr("Toolbars"));
    toolbarsAct->setStatusTip(tr("Show or hide the toolbars"));
    statusBarAct->setText(tr("Status Bar"));
    statusBarAct->setStatusTip(tr("Show or hide the status bar"));
    tabbedAct->setText(tr("Tabbed"));
    tabbedAct->setStatusTip(tr("Tabbed the windows"));
    subWindowAct->setText(tr("SubWindow"));
    subWindowAct->setStatusTip(tr("Sub the windows"));
    tileAct->setText(tr("&Tile"));
    tileAct->setStatusTip(tr("Tile the windows"));
    cascadeAct->setText(tr("&Cascade"));
    cascadeAct->setStatusTip(tr("Cascade the windows"));
    openAct->setText(tr("&Open"));
    openAct->setStatusTip(tr("Open the device"));
    closeAct->setText(tr("&Close"));
    closeAct->setStatusTip(tr("Close the device"));
    bufferAct->setText(tr("Buffer"));
    bufferAct->setStatusTip(tr("Data List Setting"));
    bufferSettingAct->setText(tr("Buffer Setting"));
    bufferSettingAct->setStatusTip(tr("Data List Setting"));
    idFormatAct->setText(tr("ID Format"));
    idFormatAct->setStatusTip(tr("ID Format"));
    idFormatSettingAct->setText(tr("ID Format Setting"));
    idFormatSettingAct->setStatusTip(tr("ID Format Setting"));
    aboutAct->setText(tr("&About"));
    aboutAct->setStatusTip(tr("About Merovast"));
    deviceInfoAct->setText(tr("Device Information"));
    deviceInfoAct->setStatusTip(tr("Device Information"));
    helpAct->setText(tr("&Help"));
    helpAct->setStatusTip(tr("How to use"));
    manualScrollAct->setText(tr("ManualScroll"));
    manualScrollAct->setStatusTip(tr("Manual Scroll"));
    manualScrollAct->setToolTip(tr("Manual Scroll"));
    autoScrollAct->setText(tr("AutoScroll"));
    autoScrollAct->setStatusTip(tr("Auto Scroll"));
    autoScrollAct->setToolTip(tr("Auto Scroll"));
    watchAct->setText(tr("Watch"));
    watchAct->setStatusTip(tr("Watch Data"));
    watchAct->setToolTip(tr("Watch Data"));
    dbcReplayAct->setText(tr("DBC replay"));
    dbcReplayAct->setStatusTip(tr("Read data from file"));
}

void Merovast::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Both the form's texts and the code-made actions' texts follow a language change, and the
        // event then goes on to QMainWindow.
        form->retranslateUi(this);
        retranslateUi();
    }
    QMainWindow::changeEvent(event);
}

QString Merovast::closeRefusal(bool withReplay) const
{
    // The checks run in this order, and the first one that fails gives the message shown; an empty
    // string allows the close. The replay window blocks only the closing of the main window, not
    // the closing of the device.
    if (withReplay && dbcReplayOpen)
        return tr("Please close the DBC replay dialog box first");
    if (UiBusStatus::isShowing)
        return tr("Please close the bus state dialog box first");
    for (QMdiSubWindow *window : mdiArea->subWindowList()) {
        auto *child = qobject_cast<UiMdiChildCanGen *>(window->widget());
        if (child && child->isDbcOpen())
            return tr("Please close the DBC dialog box first");
        if (child && child->isGbtOpen())
            return tr("Please close the charging pile dialog box first");
    }
    const UlGlobalSet &settings = UlGlobalSet::instance();
    // Only channels that both the device has and the settings hold are checked.
    const int channels = qMin(int(DevCan::instance().getChannels()), UlGlobalSet::Channels);
    for (int channel = 0; channel < channels; ++channel) {
        if (settings.channel[channel].sending)
            return tr("Please stop sending data first");
    }
    return QString();
}

void Merovast::closeEvent(QCloseEvent *event)
{
    // A close that comes while the device closes (its box waits).
    if (clearing) {
        // clearing stays set for the whole of closeDeviceAndClear, including its finishing box.
        event->ignore();
        return;
    }
    const QString refusal = closeRefusal(true);
    if (!refusal.isEmpty()) {
        UiMessage::information(this, tr("Hint"), refusal);
        event->ignore();
        return;
    }
    // The device is closed before the window accepts the event, so recordings are finished and
    // buffers cleared first.
    closeDeviceAndClear();
    helpLauncher.reset(); // stops a running viewer
    event->accept();
}

void Merovast::openDevice()
{
    UiOpenDevice dialog(this);
    const int result = dialog.exec();
    // Accepted means the device is open, and OpenFailed is the dialog's own failure result; any
    // other result does nothing.
    if (result == QDialog::Accepted) {
        createChildren();
        updateActions();
    } else if (result == UiOpenDevice::OpenFailed) {
        UiMessage::information(this, tr("Error"), tr("Open device failed."));
    }
}

// The device is open with every channel started: one tab per channel.
void Merovast::createChildren()
{
    // Windows are made for the channels the device reports, but at most as many as the settings
    // hold.
    const int channels = qMin(int(DevCan::instance().getChannels()), UlGlobalSet::Channels);
    for (int channel = 0; channel < channels; ++channel) {
        auto *child = new UiMdiChildCanGen(mdiArea, channel);
        QMdiSubWindow *window = mdiArea->addSubWindow(child);
        window->setWindowIcon(QIcon(QStringLiteral(":/Resources/null.ico")));
        child->show();
        // Each child gets the ID format and scroll signals of this window.
        connect(this, &Merovast::idFormatChanged, child, &UiMdiChildCanGen::idFormatChangedSignal);
        connect(this, &Merovast::manualScrollSignal, child, &UiMdiChildCanGen::manualScrollSignal);
        connect(this, &Merovast::autoScrollSignal, child, &UiMdiChildCanGen::autoScrollSignal);
        // A new window starts in the scroll mode the tool bar shows.
        if (manualScrollAct->isChecked())
            child->frameList()->onManualScroll();
    }
    // A newly opened device always starts tabbed, whatever view was chosen before.
    mdiArea->setViewMode(QMdiArea::TabbedView);
    tabbedAct->setChecked(true);
    const QList<QMdiSubWindow *> windows = mdiArea->subWindowList();
    // No windows means the device reported no channels.
    if (windows.isEmpty()) {
        UiMessage::information(this, tr("Error"), tr("Open device failed."));
        return;
    }
    mdiArea->setActiveSubWindow(windows.first());
    // Called directly so the status bar is wired to the first window, since the activation signal
    // is connected only afterwards.
    onSubWindowActivated(windows.first());
    // UniqueConnection keeps a second open from connecting twice, and closeDeviceAndClear
    // disconnects the signal in any case.
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &Merovast::onSubWindowActivated, Qt::UniqueConnection);
}

void Merovast::onCloseDevice()
{
    if (clearing)
        return;
    // The argument is false because an open replay window does not block closing the device.
    const QString refusal = closeRefusal(false);
    if (!refusal.isEmpty()) {
        UiMessage::information(this, tr("Hint"), refusal);
        return;
    }
    closeDeviceAndClear();
    updateActions();
}

void Merovast::closeDeviceAndClear()
{
    // The status bar stays on the last channel while the windows go.
    disconnect(mdiArea, &QMdiArea::subWindowActivated, this, &Merovast::onSubWindowActivated);
    // Keeps closeEvent and onCloseDevice from starting a second close while the finishing box
    // runs.
    clearing = true;
    // Recordings end everywhere first, then one box waits for all of them
    // while their frames are written.
    QList<UiMdiChildCanGen *> children;
    for (QMdiSubWindow *window : mdiArea->subWindowList()) {
        if (auto *child = qobject_cast<UiMdiChildCanGen *>(window->widget())) {
            child->onStop();
            children << child;
        }
    }
    UiMdiChildCanGen::finishRecordings(this, children);
    DevCan &device = DevCan::instance();
    for (QMdiSubWindow *window : mdiArea->subWindowList()) {
        if (auto *child = qobject_cast<UiMdiChildCanGen *>(window->widget())) {
            // Each window is cleared and its channel's buffer emptied before the window is
            // deleted.
            child->onClear();
            device.clearBuffer(uint32_t(child->channel()));
        }
        // The window is taken out of the area before it is deleted.
        mdiArea->removeSubWindow(window);
        delete window;
    }
    // The child was deleted with its window, so the pointer is cleared.
    currentChild = nullptr;
    // The device closes only after every window and buffer is gone.
    device.closeDevice();
    clearing = false;
}

void Merovast::devBufferSetting()
{
    UiBufferSetting dialog(this);
    // A result of 1 means accepted. Windows exist only while a device is open, so with no device
    // there is nothing to update.
    if (dialog.exec() != 1 || !DevCan::instance().isOpen())
        return;
    // The refresh cycle is read from channel 0's buffer and given to every window.
    const int cycle = UlBuffer::instance(0).getRefreshCycle();
    for (QMdiSubWindow *window : mdiArea->subWindowList()) {
        if (auto *child = qobject_cast<UiMdiChildCanGen *>(window->widget()))
            child->setRefreshCycle(cycle);
    }
}

void Merovast::devIdFormatSetting()
{
    UiIdFormatSetting dialog(this);
    // Each child reacts through the connection made in createChildren.
    if (dialog.exec() == 1)
        Q_EMIT idFormatChanged();
}

void Merovast::onSubWindowActivated(QMdiSubWindow *window)
{
    auto *child = window ? qobject_cast<UiMdiChildCanGen *>(window->widget()) : nullptr;
    // A null window, a window that is not a channel's, or the same child leaves the status bar as
    // it is.
    if (!child || child == currentChild)
        return;
    // The old child's five connections are removed first, so the status bar shows one channel's
    // counters and its clear reaches only that child.
    if (currentChild) {
        disconnect(currentChild, &UiMdiChildCanGen::recvNumSignal, statusBar, &UiStatusBar::setRecvFrames);
        disconnect(currentChild, &UiMdiChildCanGen::sendNumSignal, statusBar, &UiStatusBar::setSendFrames);
        disconnect(currentChild, &UiMdiChildCanGen::usedTimeSignal, statusBar, &UiStatusBar::setSendTime);
        disconnect(currentChild, &UiMdiChildCanGen::clearSignal, statusBar, &UiStatusBar::clear);
        disconnect(statusBar, &UiStatusBar::clearSignal, currentChild, &UiMdiChildCanGen::clsNum);
    }
    connect(child, &UiMdiChildCanGen::recvNumSignal, statusBar, &UiStatusBar::setRecvFrames);
    connect(child, &UiMdiChildCanGen::sendNumSignal, statusBar, &UiStatusBar::setSendFrames);
    connect(child, &UiMdiChildCanGen::usedTimeSignal, statusBar, &UiStatusBar::setSendTime);
    connect(child, &UiMdiChildCanGen::clearSignal, statusBar, &UiStatusBar::clear);
    connect(statusBar, &UiStatusBar::clearSignal, child, &UiMdiChildCanGen::clsNum);
    currentChild = child;
    // currentChannel follows the child whose counters the status bar shows.
    currentChannel = child->channel();
}

void Merovast::tabWindows()
{
    mdiArea->setViewMode(QMdiArea::TabbedView);
}

void Merovast::subWindows()
{
    mdiArea->setViewMode(QMdiArea::SubWindowView);
}

void Merovast::showInfo()
{
    UiDeviceInfoDlg dialog(this);
    dialog.exec();
}

void Merovast::showHelp()
{
    if (!helpLauncher)
        helpLauncher = std::make_unique<HelpLauncher>();
    helpLauncher->showDocumentation();
}

void Merovast::aboutHelp()
{
    UiAboutDlg dialog(this);
    dialog.exec();
}

void Merovast::viewToolbars()
{
    // The action's check mark follows the bar's real visibility after the toggle.
    form->mainToolBar->setVisible(form->mainToolBar->isHidden());
    toolbarsAct->setChecked(!form->mainToolBar->isHidden());
}

void Merovast::viewStatusbar()
{
    // The status bar toggles the same way, with its check mark read back from its state.
    statusBar->setVisible(statusBar->isHidden());
    statusBarAct->setChecked(!statusBar->isHidden());
}

void Merovast::fileCnfImport()
{
}

void Merovast::fileCnfExport()
{
}

void Merovast::toolBusStatus()
{
    // Only one bus-status window exists at a time, so a second command while it shows does
    // nothing.
    if (UiBusStatus::isShowing)
        return;
    const DevCan &device = DevCan::instance();
    // Top-level and modeless; it deletes itself when closed.
    auto *window = new UiBusStatus(int(device.getChannels()), deviceFamily(device.getDevType()),
                                   int(device.getDevIndex()));
    window->setModal(false);
    window->show();
}

void Merovast::toolNameSetting()
{
    UiNameSetting dialog(this);
    dialog.exec();
}

// The command stays hidden; the dialog ends its threads before it returns.
void Merovast::toolUpdateFireware()
{
    UiFirmwareProgressDlg dialog(this);
    dialog.exec();
}

void Merovast::onWatch()
{
    // Every window's list is cleared before watch mode flips.
    for (QMdiSubWindow *window : mdiArea->subWindowList()) {
        if (auto *child = qobject_cast<UiMdiChildCanGen *>(window->widget()))
            child->onClear();
    }
    UlGlobalSet &settings = UlGlobalSet::instance();
    settings.onWatch();
    // Leaving watch mode calls clearW on every one of the UlBuffer::Channels buffers, not only on
    // the device's channels.
    if (!settings.isWatch()) {
        for (int channel = 0; channel < UlBuffer::Channels; ++channel)
            UlBuffer::instance(channel).clearW();
    }
    // The check mark is read from the settings rather than toggled.
    watchAct->setChecked(settings.isWatch());
}

void Merovast::onDBCReplay()
{
    // dbcReplayOpen is passed by address to the replay widget and read here and in closeRefusal;
    // while it is set, no second replay window is made.
    if (dbcReplayOpen)
        return;
    // Made without a parent, so it is a top-level window; the destructor deletes it.
    dbcReplayWindow = new DBCWidget(DBCWidget::ReplayMode, 0, &dbcReplayOpen);
    dbcReplayWindow->show();
}
