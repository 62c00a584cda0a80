/*
 * Runs showInFileManager first against a private message bus and then with no bus to reach, so
 * that the desktop session of the machine plays no part. For the first test PrivateBus starts a
 * daemon and reads its address, FakeFileManager claims the file-manager name there, and the
 * session-bus variable is then pointed at that address. The second test gives an address where
 * nobody listens and sets up its own default application for folders. The environment has to be in
 * place before showInFileManager is called.
 */
#include "platform/system/FileManager.h"

#include "testsupport/ScratchFolder.h"
#include <gio/gio.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::system::showInFileManager;

namespace {

// A session bus of the test's own.
class PrivateBus {
public:
    PrivateBus() {
        // The daemon writes its address to stdout, which is the pipe read below. With --nofork it
        // stays a direct child, so the destructor's forced exit hits the daemon itself.
        m_daemon = g_subprocess_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE, nullptr, "dbus-daemon",
                                    "--session", "--nofork", "--print-address=1", nullptr);
        if (!m_daemon)
            return;
        GDataInputStream* lines = g_data_input_stream_new(g_subprocess_get_stdout_pipe(m_daemon));
        // Blocks until the daemon has printed its address. If it ends without printing, the read
        // gives null and address stays empty, which the test checks.
        if (gchar* line = g_data_input_stream_read_line(lines, nullptr, nullptr, nullptr)) {
            address = line;
            g_free(line);
        }
        g_object_unref(lines);
    }
    ~PrivateBus() {
        if (!m_daemon)
            return;
        g_subprocess_force_exit(m_daemon);
        // Waits for the forced exit to take effect, so that the daemon does not outlive this
        // object.
        g_subprocess_wait(m_daemon, nullptr, nullptr);
        g_object_unref(m_daemon);
    }
    std::string address;

private:
    GSubprocess* m_daemon = nullptr;
};

// Owns the file-manager name on the bus and records every ShowItems call, answering on a
// thread of its own so that the caller's blocking call gets its reply.
class FakeFileManager {
public:
    explicit FakeFileManager(const std::string& address)
        : m_context(g_main_context_new()), m_loop(g_main_loop_new(m_context, FALSE)) {
        // The constructor waits on this promise until serve has tried to take the name, so callers
        // never race the registration. It is a local passed by reference, so serve must not touch
        // it after set_value.
        std::promise<bool> ready;
        std::future<bool> owned = ready.get_future();
        // Started in the body and not in the initialiser list, because m_mutex and m_calls are
        // declared after m_thread and must exist before the thread runs. The address is captured
        // by value, so the thread has its own copy.
        m_thread = std::thread([this, address, &ready] { serve(address, ready); });
        m_owned = owned.get();
    }
    ~FakeFileManager() {
        // Queued on the loop's context, so it also ends a loop that has not started yet.
        g_main_context_invoke(
            m_context,
            [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            m_loop);
        // The thread uses the loop and the context until serve returns, so both are released after
        // the join.
        m_thread.join();
        g_main_loop_unref(m_loop);
        g_main_context_unref(m_context);
    }
    bool owned() const { return m_owned; }
    std::vector<std::pair<std::vector<std::string>, std::string>> calls() {
        // Hands out a copy made under the lock, since onCall appends from the serving thread.
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    // GDBus checks the arguments of a call against this description before it runs onCall, which
    // can therefore unpack a string array and a string without checking the types again.
    static constexpr const char* kInterface =
        "<node><interface name='org.freedesktop.FileManager1'>"
        "<method name='ShowItems'><arg type='as' direction='in'/><arg type='s' "
        "direction='in'/></method></interface></node>";

    static void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                       const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                       gpointer self) {
        auto* manager = static_cast<FakeFileManager*>(self);
        if (g_strcmp0(method, "ShowItems") == 0) {
            GVariantIter* uris = nullptr;
            const gchar* startupId = nullptr;
            // The iterator is owned here and must be freed, while startupId and each uri only
            // point into parameters. They are copied into strings before the invocation is
            // answered.
            g_variant_get(parameters, "(as&s)", &uris, &startupId);
            std::vector<std::string> items;
            const gchar* uri = nullptr;
            while (g_variant_iter_loop(uris, "&s", &uri))
                items.emplace_back(uri);
            g_variant_iter_free(uris);
            std::lock_guard lock(manager->m_mutex);
            manager->m_calls.emplace_back(std::move(items), startupId);
        }
        // Answered after the call is recorded, so once the caller's blocking call returns, calls()
        // already holds it. Null stands for an empty result.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }

    void serve(const std::string& address, std::promise<bool>& ready) {
        // GDBus dispatches an object's calls on the context that was the thread's default when the
        // object was registered. Without this push they would not arrive on the loop run below.
        g_main_context_push_thread_default(m_context);
        // Opens a connection separate from the process's shared session bus. The message-bus flag
        // makes GIO introduce itself to the daemon, which a bus requires before other calls.
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
        const GDBusInterfaceVTable vtable = {onCall, nullptr, nullptr, {}};
        guint object = 0;
        bool owned = false;
        if (bus) {
            // The object is exported before the name is requested, so whoever finds the name owned
            // also finds the object behind it.
            object = g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1",
                                                       node->interfaces[0], &vtable, this, nullptr,
                                                       nullptr);
            // Flag 4: do not queue; reply 1: now the primary owner.
            GVariant* reply = g_dbus_connection_call_sync(
                bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "RequestName", g_variant_new("(su)", "org.freedesktop.FileManager1", 4u),
                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, nullptr);
            // An error or a timeout after 3000 ms gives no reply and leaves owned false.
            if (reply) {
                guint32 result = 0;
                g_variant_get(reply, "(u)", &result);
                owned = result == 1;
                g_variant_unref(reply);
            }
        }
        // Set even when the connection failed, or the constructor would wait forever. The loop
        // runs in that case too, until the destructor quits it.
        ready.set_value(owned);
        g_main_loop_run(m_loop);
        if (bus) {
            g_dbus_connection_unregister_object(bus, object);
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        g_dbus_node_info_unref(node);
        g_main_context_pop_thread_default(m_context);
    }

    GMainContext* m_context;
    GMainLoop* m_loop;
    std::thread m_thread;
    std::mutex m_mutex;
    bool m_owned = false;
    std::vector<std::pair<std::vector<std::string>, std::string>> m_calls;
};

class ShowInFileManager : public testing::Test {
protected:
    void SetUp() override {
        m_root = testsupport::freshFolder("file-manager");
        fs::create_directories(m_root / "My Exports");
        std::ofstream(m_root / "My Exports" / kFile) << "x";
    }
    void TearDown() override { fs::remove_all(m_root); }

    // The space, the en dash and the percent sign each have to be escaped in a URI.
    static constexpr const char* kFile = "Session \u2013 100%.wav";
    fs::path m_root;
};

TEST_F(ShowInFileManager, AsksTheFileManagerOnTheBusToSelectTheFile) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address.empty()) << "dbus-daemon did not start";
    // Declared after the bus and so destroyed before it, while the daemon still runs.
    FakeFileManager manager(bus.address);
    ASSERT_TRUE(manager.owned());
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address.c_str(), 1);

    const std::string folder = (m_root / "My Exports").string();
    EXPECT_TRUE(showInFileManager(folder, kFile));
    const auto calls = manager.calls();
    ASSERT_EQ(calls.size(), 1u);
    // Each space becomes %20, the en dash becomes its three UTF-8 bytes %E2%80%93, and the percent
    // sign becomes %25. The slashes stay as they are.
    const std::vector<std::string> expected = {"file://" + m_root.string() +
                                               "/My%20Exports/Session%20%E2%80%93%20100%25.wav"};
    EXPECT_EQ(calls[0].first, expected);
    EXPECT_EQ(calls[0].second, "");
}

// Without a file manager on the bus the folder opens in the desktop's default application
// for folders, here a script that writes down what it was given.
TEST_F(ShowInFileManager, OpensTheFolderWhenNoFileManagerAnswers) {
    const fs::path data = m_root / "data", config = m_root / "config";
    const fs::path opened = m_root / "opened.txt", script = m_root / "open-folder.sh";
    fs::create_directories(data / "applications");
    fs::create_directories(config);
    // The script writes a .part file and then renames it, so opened.txt appears with its content
    // complete and the polling below cannot read half a path. The '%s' format keeps percent signs
    // in the argument from being interpreted.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened.string()
                          << ".part' && mv '" << opened.string() << ".part' '" << opened.string()
                          << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    std::ofstream(data / "applications" / "orven-test-folders.desktop")
        << "[Desktop Entry]\nType=Application\nName=Folders\nMimeType=inode/directory;\nExec="
        << script.string() << " %u\n";
    std::ofstream(config / "mimeapps.list")
        << "[Default Applications]\ninode/directory=orven-test-folders.desktop\n";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // No socket exists at this path, so connecting to the bus fails.
    const std::string noBus = "unix:path=" + (m_root / "no-bus").string();
    setenv("DBUS_SESSION_BUS_ADDRESS", noBus.c_str(), 1);

    const std::string folder = (m_root / "My Exports").string();
    ASSERT_TRUE(showInFileManager(folder, kFile));
    // The application runs as a process of its own, so its result is polled for up to 200 times 25
    // ms, or 5 seconds. If the file does not appear, given stays empty and the comparison fails.
    for (int i = 0; i < 200 && !fs::exists(opened); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::ifstream in(opened);
    std::string given;
    std::getline(in, given);
    // GIO hands a local folder to the application as its path.
    EXPECT_EQ(given, folder);
}

} // namespace
