/*
 * Shows a dialog with one status panel per channel, bounded between 1 and Channels. On every
 * RefreshMs timer tick it compares each channel's buffer bit and frame counters with the last
 * reading to get bus load and frame rate. It also reads the device's status register and error
 * counters. Run and bus status travel through signals connected to its own slots, while control
 * status is set on the panel directly. The static isShowing is true from construction to
 * destruction.
 */
#include "uibusstatus.h"

#include "canrunstatuswidget.h"
#include "devcan.h"
#include "ui_uibusstatus.h"
#include "ulbuffer.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QIcon>
#include <QVBoxLayout>

#include <climits>

bool UiBusStatus::isShowing = false;

namespace {

// Error counters from this value on mean error passive.
constexpr int kPassiveCount = 127;

} // namespace

// channelCount is bounded, e.g. 0 becomes 1 and a count above Channels becomes Channels.
UiBusStatus::UiBusStatus(int channelCount, const QString &family, int deviceIndex, QWidget *parent)
    : QDialog(parent),
      form(std::make_unique<Ui::UiBusStatus>()),
      channels(qBound(1, channelCount, int(Channels))),
      familyWord(family),
      deviceIndex(deviceIndex)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    form->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/Resources/Merovast.ico")));
    setAttribute(Qt::WA_DeleteOnClose);
    qRegisterMetaType<ControlStatus>("ControlStatus");
    qRegisterMetaType<BusStatus>("BusStatus");

    auto *layout = new QVBoxLayout(this);
    for (int ch = 0; ch < channels; ++ch) {
        groups[ch] = new QGroupBox(this);
        auto *inner = new QVBoxLayout(groups[ch]);
        panels[ch] = new CANRunStatusWidget(groups[ch]);
        inner->addWidget(panels[ch]);
        layout->addWidget(groups[ch]);
        // The first tick shows what happened since the window opened.
        const UlBuffer &buffer = UlBuffer::instance(ch);
        // Counters are seeded now, so the first tick measures only traffic since the window
        // opened.
        previousBits[ch] = buffer.size();
        previousFrames[ch] = buffer.frames();
    }
    retranslateUi();

    connect(this, &UiBusStatus::showRunStatus, this, &UiBusStatus::onShowRunStatus);
    connect(this, &UiBusStatus::showControlStatus, this, &UiBusStatus::onShowControlStatus);
    connect(this, &UiBusStatus::showBusStatus, this, &UiBusStatus::onShowBusStatus);
    connect(this, &UiBusStatus::showErrorCount, this, &UiBusStatus::onShowErrorCount);
    connect(&timer, &QTimer::timeout, this, &UiBusStatus::UpdateStatus);
    timer.start(RefreshMs);
    isShowing = true;
}

UiBusStatus::~UiBusStatus()
{
    timer.stop();
    isShowing = false;
}

CANRunStatusWidget *UiBusStatus::panel(int channel) const
{
    // Slots pass any channel here; one outside 0..channels-1 yields null and is ignored.
    return channel >= 0 && channel < channels ? panels[channel] : nullptr;
}

QString UiBusStatus::titleSuffix() const
{
    // Example: family word F and device index 2 give "F Device 2".
    return QStringLiteral("%1 %2 %3").arg(familyWord, tr("Device"), QString::number(deviceIndex));
}

// The whole title again: its device part is in the new language too.
void UiBusStatus::retranslateUi()
{
    // This resets the title to the form's text, so the suffix below is added once, not once per
    // language change.
    form->retranslateUi(this);
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + titleSuffix());
    for (int ch = 0; ch < channels; ++ch)
        groups[ch]->setTitle(tr("Channel") + QStringLiteral(" %1").arg(ch));
}

void UiBusStatus::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void UiBusStatus::closeEvent(QCloseEvent *event)
{
    // The timer stops at close; the destructor stops it again.
    timer.stop();
    QDialog::closeEvent(event);
}

void UiBusStatus::onShowRunStatus(int nChannel, int nLoad, int nSpeed, bool status)
{
    if (CANRunStatusWidget *p = panel(nChannel))
        p->setRunStatus(nLoad, nSpeed, status);
}

void UiBusStatus::onShowControlStatus(int nChannel, ControlStatus cs)
{
    if (CANRunStatusWidget *p = panel(nChannel))
        p->setControlStatus(cs);
}

void UiBusStatus::onShowBusStatus(int nChannel, BusStatus bs, int sendCount, int recCount)
{
    if (CANRunStatusWidget *p = panel(nChannel)) {
        p->setBusStatus(bs);
        p->setErrorCount(sendCount, recCount);
    }
}

void UiBusStatus::onShowErrorCount(int nChannel, int sendCount, int recCount)
{
    if (CANRunStatusWidget *p = panel(nChannel))
        p->setErrorCount(sendCount, recCount);
}

void UiBusStatus::UpdateStatus()
{
    DevCan &device = DevCan::instance();
    for (int ch = 0; ch < channels; ++ch) {
        const UlBuffer &buffer = UlBuffer::instance(ch);
        // Counters below the last reading were reset in between: count
        // from the reset.
        const qint64 bits = buffer.size();
        // Example: a reading of 100 after 5000 counts the 100 bits since the reset.
        if (bits < previousBits[ch])
            previousBits[ch] = 0;
        // At least 1, so a channel reporting a zero baud rate does not divide by zero.
        const qint64 bitRate = qMax(1, device.maxBaudrate(uint32_t(ch)));
        // Example: 250000 new bits at 500000 gives 250000 * 100 / 500000 = 50; results above 100
        // are capped.
        const qint64 load = qMin<qint64>(100, (bits - previousBits[ch]) * 100 / bitRate);
        previousBits[ch] = bits;

        const qint64 frames = buffer.frames();
        if (frames < previousFrames[ch])
            previousFrames[ch] = 0;
        const qint64 rate = frames - previousFrames[ch];
        previousFrames[ch] = frames;

        Q_EMIT showRunStatus(ch, int(load), int(qMin<qint64>(rate, INT_MAX)), device.isStarted(uint32_t(ch)));

        VCI_CAN_STATUS status{};
        // A failed read skips the control and bus panels for this channel; its run status was
        // already sent.
        if (device.readCANStatus(uint32_t(ch), &status) != 1)
            continue;
        const int sr = status.StatusReg;
        ControlStatus control;
        control.receiveBufferFull = sr & 0x01 ? 1 : 0;
        // Each set bit yields 1 in its field, except data overrun, which yields 2.
        control.dataOverrun = sr & 0x02 ? 2 : 0;
        control.transmitBufferEmpty = sr & 0x04 ? 1 : 0;
        control.transmissionComplete = sr & 0x08 ? 1 : 0;
        control.receiving = sr & 0x10 ? 1 : 0;
        panels[ch]->setControlStatus(control);

        BusStatus bus;
        // Example: a register of 0x81 sets busOff to 2 and receiveBufferFull to 1.
        if (sr & 0x80)
            bus.busOff = 2;
        else
            bus.busNormal = 1;
        const int rec = status.RxErrorCounter;
        const int tec = status.TxErrorCounter;
        // Example: receive 130 gives errorPassive; receive 5 with transmit 0 gives errorActive;
        // both 0 set neither.
        if (rec >= kPassiveCount || tec >= kPassiveCount)
            bus.errorPassive = 2;
        else if (rec > 0 || tec > 0)
            bus.errorActive = 2;
        // The transmit counter goes out as sendCount and the receive counter as recCount.
        Q_EMIT showBusStatus(ch, bus, tec, rec);
    }
}
