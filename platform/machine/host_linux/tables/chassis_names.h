// SPDX-License-Identifier: MIT
// The names of the SMBIOS chassis types, by code (type 3, byte 5, without the lock flag).
#ifndef QO_MACHINE_HOST_LINUX_TABLES_CHASSIS_NAMES_H
#define QO_MACHINE_HOST_LINUX_TABLES_CHASSIS_NAMES_H

namespace qo::machine::tables {

inline constexpr const char* kChassisNames[] = {
    nullptr, "Other", "Unknown", "Desktop", "Low Profile Desktop", "Pizza Box", "Mini Tower",
    "Tower", "Portable", "Laptop", "Notebook", "Hand Held", "Docking Station", "All in One",
    "Sub Notebook", "Space-saving", "Lunch Box", "Main Server Chassis", "Expansion Chassis",
    "SubChassis", "Bus Expansion Chassis", "Peripheral Chassis", "RAID Chassis",
    // "Rack Mount Chassis" is named the way the registry has it.
    "Rack Mount", "Sealed-case PC", "Multi-system chassis", "Compact PCI", "Advanced TCA", "Blade",
    "Blade Enclosure", "Tablet", "Convertible", "Detachable", "IoT Gateway", "Embedded PC",
    "Mini PC", "Stick PC"};

}  // namespace qo::machine::tables

#endif
