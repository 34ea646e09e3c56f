// The Linux back-end on a fake sysfs tree: devices found in address order,
// boards without a UIO driver refused, BARs mapped from resource files,
// the interrupt re-enabled in the bridge and the config space, UIO
// notifications (a FIFO stands in for /dev/uioN) that time out, arrive and
// are cancelled, and each file it cannot use (a UIO node that hangs up
// among them) failing its call with one line on stderr.
#include "plxtest.h"
#include "testwait.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

namespace {

// A PCI function written into the fake sysfs tree: its address names the directory under devices/,
// vendor and device become those files' contents, and a uio of 0 or more adds a uio/uioN directory
// and a FIFO at dev/uioN.
struct FakeDevice {
    const char *address;
    const char *vendor;
    const char *device;
    int uio; // -1: no UIO driver bound
};

// Listed out of address order, so the order the find reports comes from the back-end and not from
// this table; two PLX devices have no UIO node and one device is not PLX at all.
const FakeDevice kDevices[] = {
    {"0000:04:00.0", "0x10b5", "0x2210", 4},
    {"0000:01:00.0", "0x10b5", "0x9050", -1},
    {"0000:02:00.0", "0x10b5", "0x2210", 2},
    {"0000:03:00.0", "0x8086", "0x1234", -1},
};

} // namespace

// initTestCase builds one fake tree shared by the first six tests; failures builds its own tree
// for each row and points the back-end back at the shared one afterwards.
class TestPlxLinux : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void findInAddressOrder();
    void findByIds();
    void boardWithoutUioIsRefused();
    void mapAccessUnmap();
    void resetEepromAndInterruptEnable();
    void notifications();
    void failures_data();
    void failures();

private:
    QString devicePath(const char *address) const { return m_dir.path() + "/devices/" + address; }
    void write(const QString &path, const QByteArray &content);
    QByteArray read(const QString &path);
    // Finds the matchIndex-th device of vendor 0x10B5 with that device id and opens it; a failed
    // find returns its status without touching device.
    uint32_t open(uint16_t deviceId, uint16_t matchIndex, PlxDevice &device);

    // Removed with everything in it when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestPlxLinux::write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray TestPlxLinux::read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestPlxLinux::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Traversable by the unprivileged user of asUnprivileged().
    QVERIFY(QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                    | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                    | QFileDevice::ExeOther));
    QDir root(m_dir.path());
    QVERIFY(root.mkpath("dev"));
    // A directory whose name is no PCI address: findInAddressOrder still finds exactly four
    // devices, so the back-end passes over it.
    QVERIFY(root.mkpath("devices/not-a-pci-address"));
    for (const FakeDevice &d : kDevices) {
        const QString path = devicePath(d.address);
        QVERIFY(root.mkpath(path));
        write(path + "/vendor", QByteArray(d.vendor) + '\n');
        write(path + "/device", QByteArray(d.device) + '\n');
        write(path + "/resource0", QByteArray(256, '\0')); // the bridge's registers
        write(path + "/resource1", QByteArray(128, '\0')); // an I/O BAR, as the resource file says
        write(path + "/resource2", QByteArray(512, '\0'));
        // Start, end and flags of BARs 0 to 2; the sizes end minus start plus one, 0x100, 0x80 and
        // 0x200, match the resource files above, and the all-zero fourth line leaves BAR 3 empty,
        // so mapping it fails in mapAccessUnmap.
        write(path + "/resource", "0x00000000fe000000 0x00000000fe0000ff 0x0000000000040200\n"
                                  "0x000000000000e000 0x000000000000e07f 0x0000000000040101\n"
                                  "0x00000000fe001000 0x00000000fe0011ff 0x0000000000040200\n"
                                  "0x0000000000000000 0x0000000000000000 0x0000000000000000\n");
        QByteArray config(256, '\0');
        config[5] = 0x04; // INTx disabled, as after an interrupt
        write(path + "/config", config);
        // Empty, so resetEepromAndInterruptEnable can see what PlxPci_DeviceReset writes into it.
        write(path + "/reset", QByteArray());
        if (d.uio >= 0) {
            QVERIFY(root.mkpath(path + QStringLiteral("/uio/uio%1").arg(d.uio)));
            const QByteArray node = QFile::encodeName(m_dir.path() + QStringLiteral("/dev/uio%1").arg(d.uio));
            // Mode 0600 is enough here, since these tests run as the test's own user.
            QCOMPARE(::mkfifo(node.constData(), 0600), 0);
        }
    }
    // The bracketed word marks the active lockdown mode; the shared tree runs without lockdown,
    // and only the "locked" rows of failures switch to the integrity file.
    write(m_dir.path() + "/lockdown-none", "[none] integrity confidentiality\n");
    write(m_dir.path() + "/lockdown-integrity", "none [integrity] confidentiality\n");
    qputenv("PLX_LOCKDOWN_FILE", QFile::encodeName(m_dir.path() + "/lockdown-none"));
    qputenv("PLX_SYSFS_ROOT", QFile::encodeName(m_dir.path() + "/devices"));
    qputenv("PLX_DEV_ROOT", QFile::encodeName(m_dir.path() + "/dev"));
    qunsetenv("PLXSIM_BOARDS");
    // With PLXSIM_BOARDS gone, nullptr makes the library follow the environment, so it reads the
    // Linux tree; a board count of 0 confirms the simulation is off.
    PLXSIM_SetBoards(nullptr);
    QCOMPARE(PLXSIM_BoardCount(), 0u);
}

void TestPlxLinux::cleanupTestCase()
{
    qunsetenv("PLX_SYSFS_ROOT");
    qunsetenv("PLX_DEV_ROOT");
    qunsetenv("PLX_LOCKDOWN_FILE");
}

uint32_t TestPlxLinux::open(uint16_t deviceId, uint16_t matchIndex, PlxDevice &device)
{
    PlxDeviceKey key;
    // Every field 0xFF is a wildcard, so only the ids set below narrow the match.
    std::memset(&key, 0xFF, sizeof key);
    key.vendorId = 0x10B5;
    key.deviceId = deviceId;
    const uint32_t status = PlxPci_DeviceFind(&key, matchIndex);
    if (status != PLX_STATUS_OK)
        return status;
    // Cleared so that a handle left from an earlier test cannot be mistaken for this open's
    // result.
    device = PlxDevice{};
    return PlxPci_DeviceOpen(&key, &device);
}

// A key of all wildcards matches every device, the Intel one included, and they come back by bus,
// 1 to 4, although the table lists bus 4 first; index 4 is one past the last device.
void TestPlxLinux::findInAddressOrder()
{
    const uint8_t buses[] = {1, 2, 3, 4};
    const uint16_t ids[] = {0x9050, 0x2210, 0x1234, 0x2210};
    for (uint16_t i = 0; i < 4; ++i) {
        PlxDeviceKey key;
        std::memset(&key, 0xFF, sizeof key);
        QCOMPARE(PlxPci_DeviceFind(&key, i), uint32_t(PLX_STATUS_OK));
        QCOMPARE(key.bus, buses[i]);
        QCOMPARE(key.deviceId, ids[i]);
        QCOMPARE(key.domain, uint16_t(0));
        QCOMPARE(key.slot, uint8_t(0));
        QCOMPARE(key.source, uint8_t(0));
    }
    PlxDeviceKey key;
    std::memset(&key, 0xFF, sizeof key);
    QCOMPARE(PlxPci_DeviceFind(&key, 4), uint32_t(PLX_STATUS_NOT_FOUND));
}

// Of the two 0x2210 boards, index 0 is bus 2 and index 1 is bus 4; with only the vendor set, the
// PLX devices are those on buses 1, 2 and 4, so index 3 finds nothing.
void TestPlxLinux::findByIds()
{
    PlxDeviceKey key;
    std::memset(&key, 0xFF, sizeof key);
    key.vendorId = 0x10B5;
    key.deviceId = 0x2210;
    QCOMPARE(PlxPci_DeviceFind(&key, 1), uint32_t(PLX_STATUS_OK));
    QCOMPARE(key.bus, uint8_t(4));
    std::memset(&key, 0xFF, sizeof key);
    key.vendorId = 0x10B5;
    QCOMPARE(PlxPci_DeviceFind(&key, 3), uint32_t(PLX_STATUS_NOT_FOUND));
}

void TestPlxLinux::boardWithoutUioIsRefused()
{
    PlxDevice device{};
    // Device 0x9050 on bus 1 has no uio directory, so the open is refused and the handle stays 0.
    QCOMPARE(open(0x9050, 0, device), uint32_t(PLX_STATUS_NO_DRIVER));
    QCOMPARE(device.handle, 0u);

    PlxDeviceKey gone{};
    gone.vendorId = 0x10B5;
    gone.deviceId = 0x2210;
    gone.bus = 9;
    // No directory exists for bus 9, so the key names no device.
    QCOMPARE(PlxPci_DeviceOpen(&gone, &device), uint32_t(PLX_STATUS_INVALID_OBJECT));
}

void TestPlxLinux::mapAccessUnmap()
{
    PlxDevice device{};
    // Index 0 of 0x2210 is the board on bus 2, 0000:02:00.0.
    QCOMPARE(open(0x2210, 0, device), uint32_t(PLX_STATUS_OK));
    void *address = nullptr;
    // BAR 1 is an I/O BAR and BAR 3 is empty: neither can be mapped.
    QCOMPARE(PlxPci_PciBarMap(&device, 1, &address), uint32_t(PLX_STATUS_INVALID_ADDR));
    QCOMPARE(PlxPci_PciBarMap(&device, 3, &address), uint32_t(PLX_STATUS_INVALID_ADDR));
    QCOMPARE(PlxPci_PciBarMap(&device, 2, &address), uint32_t(PLX_STATUS_OK));
    auto *bar = static_cast<uint8_t *>(address);

    QCOMPARE(PlxPci_WindowWrite8(&device, bar + 3, 0x5A), uint32_t(PLX_STATUS_OK));
    QCOMPARE(PlxPci_WindowWrite8(&device, bar + 511, 0xA5), uint32_t(PLX_STATUS_OK));
    // Offset 511 is the last byte of the 512-byte BAR and 512 the first past it, so window access
    // is bounded by the mapped size.
    QCOMPARE(PlxPci_WindowWrite8(&device, bar + 512, 0x11), uint32_t(PLX_STATUS_INVALID_ADDR));
    uint8_t value = 0;
    QCOMPARE(PlxPci_WindowRead8(&device, bar + 3, &value), uint32_t(PLX_STATUS_OK));
    QCOMPARE(value, uint8_t(0x5A));

    QCOMPARE(PlxPci_PciBarUnmap(&device, &address), uint32_t(PLX_STATUS_OK));
    QVERIFY(!address);
    // The old pointer is refused once its mapping is gone.
    QCOMPARE(PlxPci_WindowRead8(&device, bar + 3, &value), uint32_t(PLX_STATUS_INVALID_ADDR));
    const QByteArray content = read(devicePath("0000:02:00.0") + "/resource2");
    QCOMPARE(content.size(), 512);
    // The writes reached resource2 itself, so the mapping is shared with the file.
    QCOMPARE(uint8_t(content[3]), uint8_t(0x5A));
    QCOMPARE(uint8_t(content[511]), uint8_t(0xA5));

    // A mapping still held at close is released by the close.
    QCOMPARE(PlxPci_PciBarMap(&device, 2, &address), uint32_t(PLX_STATUS_OK));
    QCOMPARE(PlxPci_DeviceClose(&device), uint32_t(PLX_STATUS_OK));
}

void TestPlxLinux::resetEepromAndInterruptEnable()
{
    PlxDevice device{};
    // Index 1 of 0x2210 is the board on bus 4.
    QCOMPARE(open(0x2210, 1, device), uint32_t(PLX_STATUS_OK));
    const QString path = devicePath("0000:04:00.0");
    QCOMPARE(PlxPci_DeviceReset(&device), uint32_t(PLX_STATUS_OK));
    QCOMPARE(read(path + "/reset"), QByteArray("1"));

    uint16_t word = 0xFFFF;
    // The Linux back-end offers no EEPROM read; the word is still zeroed rather than left at
    // 0xFFFF.
    QCOMPARE(PlxPci_EepromReadByOffset_16(&device, 112, &word), uint32_t(PLX_STATUS_UNSUPPORTED));
    QCOMPARE(word, uint16_t(0));

    PlxInterrupt irq{};
    irq.sources = PLX_INT_LOCAL_1;
    QCOMPARE(PlxPci_InterruptEnable(&device, &irq), uint32_t(PLX_STATUS_OK));
    const QByteArray config = read(path + "/config");
    QCOMPARE(config.size(), 256);
    // Enabling cleared byte 5, which initTestCase set to 0x04.
    QCOMPARE(uint8_t(config[5]), uint8_t(0x00));
    // The board's PEX8311: PCI interrupt (bit 8) and local input (bit 11)
    // enabled in INTCSR at 0x68 of BAR 0.
    QByteArray bridge = read(path + "/resource0");
    QCOMPARE(uint8_t(bridge[0x68]), uint8_t(0x00));
    // The 16-bit register is little-endian: bit 8 is 0x01 and bit 11 is 0x08 of byte 0x69,
    // together 0x09.
    QCOMPARE(uint8_t(bridge[0x69]), uint8_t(0x09));
    irq.sources = PLX_INT_PCI_MAIN;
    QCOMPARE(PlxPci_InterruptDisable(&device, &irq), uint32_t(PLX_STATUS_OK));
    bridge = read(path + "/resource0");
    // Disabling PLX_INT_PCI_MAIN clears bit 8 alone, leaving the local input bit, 0x08.
    QCOMPARE(uint8_t(bridge[0x69]), uint8_t(0x08));
    PlxPci_DeviceClose(&device);
}

void TestPlxLinux::notifications()
{
    PlxDevice device{};
    QCOMPARE(open(0x2210, 0, device), uint32_t(PLX_STATUS_OK));
    PlxInterrupt irq{};
    irq.sources = PLX_INT_LOCAL_1;
    PlxNotification event{};
    QCOMPARE(PlxPci_NotificationRegisterFor(&device, &irq, &event), uint32_t(PLX_STATUS_OK));
    // Nothing has been written to the FIFO, so the wait runs out.
    QCOMPARE(PlxPci_NotificationWait(&device, &event, 30), uint32_t(PLX_STATUS_TIMEOUT));

    // The kernel hands out a 32-bit interrupt count per read.
    const QByteArray node = QFile::encodeName(m_dir.path() + "/dev/uio2");
    // Opened for reading and writing, the FIFO neither blocks this open nor leaves the back-end's
    // reads without a writer.
    const int fifo = ::open(node.constData(), O_RDWR | O_NONBLOCK);
    QVERIFY(fifo >= 0);
    const uint32_t count = 1;
    QCOMPARE(::write(fifo, &count, sizeof count), ssize_t(sizeof count));
    QCOMPARE(PlxPci_NotificationWait(&device, &event, kWaitMs), uint32_t(PLX_STATUS_OK));
    // The one count was used up by the wait before, so this one runs out.
    QCOMPARE(PlxPci_NotificationWait(&device, &event, 10), uint32_t(PLX_STATUS_TIMEOUT));

    uint32_t waited = 0;
    std::thread waiter([&] { waited = PlxPci_NotificationWait(&device, &event, 10000); });
    // Gives the waiter time to block before the cancel; the 10-second time-out keeps it from
    // ending by itself first.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QCOMPARE(PlxPci_NotificationCancel(&device, &event), uint32_t(PLX_STATUS_OK));
    waiter.join();
    QCOMPARE(waited, uint32_t(PLX_STATUS_CANCELED));
    // Cancelled for good, even with an interrupt waiting.
    QCOMPARE(::write(fifo, &count, sizeof count), ssize_t(sizeof count));
    QCOMPARE(PlxPci_NotificationWait(&device, &event, 0), uint32_t(PLX_STATUS_CANCELED));
    ::close(fifo);
    QCOMPARE(PlxPci_DeviceClose(&device), uint32_t(PLX_STATUS_OK));
}

namespace {

// Steps in the order the calls are made: failures relies on it when it runs registration for every
// step from Register on.
enum Step { Open, MapBar2, MapBar1, Register, Enable, Wait };

// A file the writer of a sealed memory file may no longer change: writes
// and writable shared mappings fail with EPERM, as the kernel lockdown
// makes them fail on sysfs. Returns the path that reaches it.
QString sealedFile(const QByteArray &content)
{
    // Sealing must be allowed when the file is created, or the F_ADD_SEALS below fails.
    const int fd = memfd_create("sealed", MFD_ALLOW_SEALING);
    if (fd < 0 || ::write(fd, content.constData(), size_t(content.size())) != content.size()
        || fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW) != 0)
        return QString();
    return QStringLiteral("/proc/self/fd/%1").arg(fd); // kept open for the test's run
}

} // namespace

// Needed for QTest::addColumn<Step> and QFETCH of it.
Q_DECLARE_METATYPE(Step)

void TestPlxLinux::failures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<Step>("step");    // the call that must fail (or not)
    QTest::addColumn<uint32_t>("status");
    QTest::addColumn<QString>("file");   // empty: nothing printed
    QTest::addColumn<QString>("reason");

    const uint32_t access = PLX_STATUS_INVALID_ACCESS;
    // Each fault string is read by failures: the first word names the file it breaks, and the
    // words "denied", "read-only", "locked" and "masked" choose what happens to it.
    QTest::newRow("no driver bound") << "unbound" << Open << uint32_t(PLX_STATUS_NO_DRIVER) << "0000:0a:00.0"
                                     << "not bound to uio_pci_generic (no driver bound";
    QTest::newRow("another driver bound") << "other driver" << Open << uint32_t(PLX_STATUS_NO_DRIVER)
                                          << "0000:0a:00.0" << "not bound to uio_pci_generic (bound to plx_pci";
    QTest::newRow("BAR without access") << "resource2 denied" << MapBar2 << access << "0000:0a:00.0/resource2"
                                        << "cannot open: permission denied";
    QTest::newRow("BAR under lockdown") << "resource2 locked" << MapBar2 << access << "0000:0a:00.0/resource2"
                                        << "cannot map: refused by the kernel lockdown (integrity)";
    QTest::newRow("I/O BAR") << "" << MapBar1 << uint32_t(PLX_STATUS_INVALID_ADDR) << "0000:0a:00.0/resource1"
                             << "an I/O port BAR, which cannot be mapped";
    QTest::newRow("UIO node without access") << "uio denied" << Register << access << "dev/uio7"
                                             << "cannot open: permission denied";
    QTest::newRow("config without access") << "config denied" << Register << access << "0000:0a:00.0/config"
                                           << "cannot open for reading: permission denied";
    QTest::newRow("bridge registers without access") << "resource0 denied" << Register << access
                                                     << "0000:0a:00.0/resource0" << "cannot open: permission denied";
    QTest::newRow("config read-only, interrupt masked") << "config read-only, masked" << Enable << access
                                                        << "0000:0a:00.0/config"
                                                        << "cannot open for writing: permission denied";
    // Without "masked", config byte 5 is already 0, so enabling needs no write to the read-only
    // file and succeeds silently.
    QTest::newRow("config read-only, nothing to write") << "config read-only" << Enable << uint32_t(PLX_STATUS_OK)
                                                        << "" << "";
    QTest::newRow("config write under lockdown")
        << "config locked, masked" << Enable << access << "0000:0a:00.0/config"
        << "cannot write the command register: refused by the kernel lockdown (integrity)";
    // Readable at once and never a count, as a node whose board was unbound.
    QTest::newRow("UIO node hung up") << "uio dead" << Wait << uint32_t(PLX_STATUS_FAILED) << "dev/uio7"
                                      << "interrupt wait failed: end of file instead of an interrupt count";
}

// Each row builds its own board 0x2210 (bound to UIO, everything readable
// and writable by anyone) and breaks one thing; the calls up to the row's
// step run with an unprivileged user's rights.
void TestPlxLinux::failures()
{
    QFETCH(QString, fault);
    QFETCH(Step, step);
    QFETCH(uint32_t, status);
    QFETCH(QString, file);
    QFETCH(QString, reason);

    // A directory of its own for each row, so one row's broken files never reach another.
    const QString root = m_dir.path() + "/faults/" + QString(QTest::currentDataTag()).replace('/', '-');
    const QString path = root + "/devices/0000:0a:00.0";
    QVERIFY(QDir().mkpath(path));
    QVERIFY(QDir().mkpath(root + "/dev"));
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    QByteArray config(256, '\0');
    // Byte 5 at 0x04 masks the interrupt, so the enable must write the config space.
    config[5] = fault.contains("masked") ? 0x04 : 0x00;
    // No fourth resource line here: only BARs 0 to 2 are described.
    const QList<QPair<QString, QByteArray>> files = {
        {"vendor", "0x10b5\n"}, {"device", "0x2210\n"}, {"resource0", QByteArray(256, '\0')},
        {"resource1", QByteArray(128, '\0')}, {"resource2", QByteArray(512, '\0')}, {"config", config},
        {"reset", QByteArray()},
        {"resource", "0x00000000fe000000 0x00000000fe0000ff 0x0000000000040200\n"
                     "0x000000000000e000 0x000000000000e07f 0x0000000000040101\n"
                     "0x00000000fe001000 0x00000000fe0011ff 0x0000000000040200\n"}};
    for (const auto &f : files) {
        write(path + '/' + f.first, f.second);
        QVERIFY(QFile::setPermissions(path + '/' + f.first, everyone));
    }
    const QByteArray node = QFile::encodeName(root + "/dev/uio7");
    if (fault == "uio dead")
        write(QString::fromUtf8(node), QByteArray());
    else
        QCOMPARE(::mkfifo(node.constData(), 0666), 0);
    // Set again because the mode given to mkfifo is narrowed by the umask.
    QCOMPARE(::chmod(node.constData(), 0666), 0);
    // The driver link's last part, plx_pci, is what the expected reason names.
    if (fault == "other driver")
        QCOMPARE(::symlink("../../../bus/pci/drivers/plx_pci", QFile::encodeName(path + "/driver").constData()), 0);
    else if (fault != "unbound")
        QVERIFY(QDir().mkpath(path + "/uio/uio7"));

    // For example "resource2 denied" gives "resource2", and "uio denied" gives "uio", the UIO node
    // under dev/.
    const QString broken = fault.section(' ', 0, 0);
    if (fault.endsWith("denied")) {
        const QString target = broken == "uio" ? QString::fromUtf8(node) : path + '/' + broken;
        QVERIFY(QFile::setPermissions(target, QFileDevice::Permissions()));
    } else if (fault.contains("read-only")) {
        QVERIFY(QFile::setPermissions(path + "/config", QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                                        | QFileDevice::ReadOther));
    } else if (fault.contains("locked")) {
        // The sealed copy holds the same content the broken file had, config bytes or 512 zeros
        // for resource2, and a symlink to it replaces that file.
        const QString sealed = sealedFile(broken == "config" ? config : QByteArray(512, '\0'));
        QVERIFY(!sealed.isEmpty());
        QVERIFY(QFile::remove(path + '/' + broken));
        QVERIFY(QFile::link(sealed, path + '/' + broken));
        // With the integrity file in effect, the back-end's message names that mode.
        qputenv("PLX_LOCKDOWN_FILE", QFile::encodeName(m_dir.path() + "/lockdown-integrity"));
    }
    // Directories were made with the umask's modes; 0755 lets the unprivileged user reach the
    // files.
    for (const QString &dir : {m_dir.path() + "/faults", root, root + "/devices", path, root + "/dev",
                               path + "/uio", path + "/uio/uio7"})
        ::chmod(QFile::encodeName(dir).constData(), 0755);
    qputenv("PLX_SYSFS_ROOT", QFile::encodeName(root + "/devices"));
    qputenv("PLX_DEV_ROOT", QFile::encodeName(root + "/dev"));

    PlxDevice device{};
    uint32_t got = PLX_STATUS_FAILED;
    // Each call runs only if every call before it succeeded; got starts at PLX_STATUS_FAILED, so
    // nothing is recorded as success unless the open returns it.
    const auto run = [&] {
        got = open(0x2210, 0, device);
        void *address = nullptr;
        if (got == PLX_STATUS_OK && (step == MapBar2 || step == MapBar1))
            got = PlxPci_PciBarMap(&device, step == MapBar2 ? 2 : 1, &address);
        PlxInterrupt irq{};
        irq.sources = PLX_INT_LOCAL_1 | PLX_INT_LOCAL_2 | PLX_INT_PCI_MAIN;
        PlxNotification event{};
        if (got == PLX_STATUS_OK && step >= Register)
            got = PlxPci_NotificationRegisterFor(&device, &irq, &event);
        if (got == PLX_STATUS_OK && step == Enable)
            got = PlxPci_InterruptEnable(&device, &irq);
        // A failed wait fails again, with no second line.
        if (got == PLX_STATUS_OK && step == Wait && PlxPci_NotificationWait(&device, &event, 1000) == PLX_STATUS_FAILED)
            got = PlxPci_NotificationWait(&device, &event, 1000);
    };
    // File modes do not bind root, and /proc/self/fd is root's alone once
    // the effective user changes: the sealed rows keep the test's user.
    bool dropped = true;
    const std::string printed = plxtest::stderrOf([&] {
        if (fault.contains("locked"))
            run();
        else
            dropped = plxtest::asUnprivileged(run);
    });
    // Closed and the environment restored before QVERIFY, which returns on failure, so later rows
    // and tests never run against this row's tree.
    PlxPci_DeviceClose(&device);
    qputenv("PLX_SYSFS_ROOT", QFile::encodeName(m_dir.path() + "/devices"));
    qputenv("PLX_DEV_ROOT", QFile::encodeName(m_dir.path() + "/dev"));
    qputenv("PLX_LOCKDOWN_FILE", QFile::encodeName(m_dir.path() + "/lockdown-none"));
    QVERIFY(dropped);

    QCOMPARE(got, status);
    // Empty parts are skipped, so a trailing newline adds no line.
    const QStringList lines = QString::fromStdString(printed).split('\n', Qt::SkipEmptyParts);
    if (file.isEmpty()) {
        QVERIFY2(lines.isEmpty(), printed.c_str());
        return;
    }
    QCOMPARE(lines.size(), 1);
    // The line names the file by its full path under the row's root, after the "PlxApi: " prefix.
    QVERIFY2(lines[0].startsWith("PlxApi: " + root), printed.c_str());
    QVERIFY2(lines[0].contains(file + ": "), printed.c_str());
    QVERIFY2(lines[0].contains(reason), printed.c_str());
}

QTEST_APPLESS_MAIN(TestPlxLinux)
#include "tst_plxlinux.moc"
