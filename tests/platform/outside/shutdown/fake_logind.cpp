// A stand-in login manager for the shut-down tests: on the bus at argv[1] it
// takes the name org.freedesktop.login1, answers one PowerOff call (argv[2]
// "accept" or "refuse"), writes what it was asked to argv[3] and ends.
// It prints "ready" once the name is its own.
#include <gio/gio.h>

#include <cstdio>
#include <cstring>

namespace {

// Declares only PowerOff, with one boolean argument, so that is the only method this object
// serves.
constexpr const char* kIntrospection =
    "<node><interface name='org.freedesktop.login1.Manager'>"
    "<method name='PowerOff'><arg type='b' name='interactive' direction='in'/></method>"
    "</interface></node>";

// Shared by the callbacks through their user-data pointer. It lives in main for the whole loop.
struct Service {
  bool accept = false;
  const char* reportPath = nullptr;
  GMainLoop* loop = nullptr;
};

void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  auto* service = static_cast<Service*>(data);
  // interactive starts as TRUE, so a report of false shows that the caller really passed false.
  gboolean interactive = TRUE;
  g_variant_get(parameters, "(b)", &interactive);
  if (FILE* report = std::fopen(service->reportPath, "w")) {
    std::fprintf(report, "%s interactive=%s\n", method, interactive ? "true" : "false");
    std::fclose(report);
  }
  // The reply is queued before the loop quits. main flushes the connection after the loop, so the
  // reply is sent before the process ends.
  if (service->accept)
    g_dbus_method_invocation_return_value(invocation, nullptr);
  else
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.AccessDenied",
                                               "Permission denied by the test");
  g_main_loop_quit(service->loop);
}

// Printing "ready" only once the name is owned lets the test wait until calls to
// org.freedesktop.login1 reach this process.
void OnNameAcquired(GDBusConnection*, const gchar*, gpointer) {
  std::printf("ready\n");
  std::fflush(stdout);
}

// Losing the name, or never getting it, ends the loop, so the process exits instead of waiting for
// ever.
void OnNameLost(GDBusConnection*, const gchar*, gpointer data) {
  g_main_loop_quit(static_cast<Service*>(data)->loop);
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 means wrong arguments and 3 means no connection to the bus; 0 is returned after
  // one answered call or a lost name.
  if (argc != 4) return 2;
  Service service;
  // Any answer other than "accept" means refuse.
  service.accept = std::strcmp(argv[2], "accept") == 0;
  service.reportPath = argv[3];
  GError* error = nullptr;
  // Connects as a client of a message bus, so the connection is registered with the bus and can
  // own a name.
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      argv[1],
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (!bus) return 3;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  const GDBusInterfaceVTable vtable{OnCall, nullptr, nullptr, {}};
  g_dbus_connection_register_object(bus, "/org/freedesktop/login1", node->interfaces[0], &vtable,
                                    &service, nullptr, nullptr);
  service.loop = g_main_loop_new(nullptr, FALSE);
  const guint owner = g_bus_own_name_on_connection(bus, "org.freedesktop.login1",
                                                   G_BUS_NAME_OWNER_FLAGS_NONE, OnNameAcquired,
                                                   OnNameLost, &service, nullptr);
  // Runs until OnCall or OnNameLost quits the loop.
  g_main_loop_run(service.loop);
  g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  g_bus_unown_name(owner);
  g_main_loop_unref(service.loop);
  g_dbus_node_info_unref(node);
  g_object_unref(bus);
  return 0;
}
