#include "EdsSession.h"

#include "GLibHandles.h"

#include <gio/gio.h>

namespace {

const char* const kRegistryName = "org.gnome.evolution.dataserver.Sources5";

bool busAnswers(GDBusConnection* bus, const char* method, GVariant* arguments, const char* type, GVariant** answer)
{
    GErrorHolder error;
    *answer = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        method, arguments, G_VARIANT_TYPE(type), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, error.out());
    return *answer != nullptr;
}

bool registryOnBus(GDBusConnection* bus)
{
    GVariant* answer = nullptr;
    bool found = false;
    if (busAnswers(bus, "NameHasOwner", g_variant_new("(s)", kRegistryName), "(b)", &answer)) {
        gboolean owned = FALSE;
        g_variant_get(answer, "(b)", &owned);
        found = owned;
        g_variant_unref(answer);
    }
    if (!found && busAnswers(bus, "ListActivatableNames", nullptr, "(as)", &answer)) {
        GVariantIter* names = nullptr;
        g_variant_get(answer, "(as)", &names);
        const gchar* name = nullptr;
        while (!found && g_variant_iter_loop(names, "&s", &name))
            found = g_strcmp0(name, kRegistryName) == 0;
        g_variant_iter_free(names);
        g_variant_unref(answer);
    }
    return found;
}

} // namespace

QString edsUnavailableReason()
{
    GErrorHolder error;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, error.out());
    if (!address)
        return QStringLiteral("this session has no D-Bus session bus (a systemd user timer has one, cron usually not)");
    g_free(address);
    GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
    if (!bus)
        return QStringLiteral("the D-Bus session bus cannot be reached: ") + error.message();
    if (!registryOnBus(bus.get()))
        return QStringLiteral("Evolution Data Server is not installed (the package evolution-data-server)");
    return {};
}
