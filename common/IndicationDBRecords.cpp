// The first record set of the event catalogue: the tables of every class it
// recognises, one row per record, in the order each catalogue stores them.
// Texts are the alerts' own, kept character for character (doubled and
// leading blanks and the misspellings included: management software and
// trap receivers match on them).
//
// Columns: event, WBEM provider, WBEM event id, severity, category,
// sub-category, alert type, probable cause; then summary, description,
// probable-cause description, recommended action, other sub-category.

#include "IndicationDBRecords.h"

namespace KAV {
namespace IndicationRecords {

namespace {

// The heartbeat row of a class: its texts are the class label's.
#define KAV_HEARTBEAT(provider, label, alertType)                                                                      \
    {                                                                                                                  \
        100, provider, "100", 2, 1, 0, alertType, 1,                                                                   \
            label " Heart Beat indication Id:", label " Heart Beat test indication", label " Heart Beat",              \
            "No action is recommended", nullptr                                                                        \
    }

// The row of a collection whose operational status policy changed; only
// the probable-cause description's wording differs between the classes.
#define KAV_POLICY_CHANGED_ACTIVATION(event, wbemId, activation)                                                       \
    {                                                                                                                  \
        event, "QN Consolidated Status", wbemId, 2, 1, 0, 7, 1,                                                        \
            "Consolidated Status Collection operational status policy has changed.",                                   \
            "QN_GroupSystemSpecificCollection operational status policy has been modified to monitor "                 \
            "operational status from a different set of managed elements.",                                            \
            "This group status policy change is caused by " activation                                                 \
            " of State Propagation Filtering for existing managed elements in QN_GroupSystemSpecificCollection",       \
            "Inspect members of collection to discover whether each managed element status is included in "            \
            "collection operational status.",                                                                          \
            "Consolidated Status Policy Changed"                                                                       \
    }
// The usual wording of the policy row, shared by the management processor, Ethernet and Fibre
// Channel port tables; the power supply table calls the longer macro itself because its text says
// "one activation or deactivation". The wording has to be a string literal, since the compiler
// joins it with the literals on either side. KAV_POLICY_CHANGED(9, "9") gives event 9 with WBEM id
// "9", but KAV_POLICY_CHANGED(201, "1") gives event 201 with WBEM id "1", so the two numbers need
// not agree.
#define KAV_POLICY_CHANGED(event, wbemId) KAV_POLICY_CHANGED_ACTIVATION(event, wbemId, "activation or deactivation")

// This text and the next differ only in the final full stop, and each row picks the one its alert
// carries, so merging them would change what some alerts send. Both are pointers, not macros: they
// can fill a whole column, but cannot be joined with a neighbouring literal in the way the
// enclosure and Ethernet macros can. The heartbeat macro spells out the form without the stop
// itself, so an edit here does not reach the heartbeat rows.
const char* const noAction = "No action is recommended";
// The form with the full stop. On ia64 one alert moves from the other form to this wording:
// Ethernet event 3 has noAction in its row, and its entry in ia64Changes supplies a literal that
// ends in a stop. That literal is separate from this constant, so a change of wording has to be
// made in both places if they are to stay equal.
const char* const noActionStop = "No action is recommended.";

// ---- server and system classes --------------------------------------------

const Row fan[] = {
    { 1, "QN Cooling", "1", 2, 23, 0, 5, 1, "Fan removed", "A fan has been removed. Fan ", "Fan Removed",
        "Check the system fan configuration.  Verify that this fan was removed intentionally", nullptr },
    { 2, "QN Cooling", "2", 2, 23, 0, 5, 1, "Fan inserted", "A fan has been inserted. Fan ", "Fan Inserted",
        noActionStop, nullptr },
    { 3, "QN Cooling", "3", 5, 23, 0, 5, 94, "Fan failed", "A fan has failed. Fan ", "Fan Failed",
        "Please check the failed fan and replace if necessary.", nullptr },
    { 4, "QN Cooling", "4", 2, 23, 0, 5, 1, "Fan repaired",
        "A fan has been repaired. The fan is now operating properly. Fan ", "Fan Repaired", noActionStop, nullptr },
    { 5, "QN Cooling", "5", 2, 23, 0, 5, 88, "Cooling redundancy reduced",
        "A fault tolerant fan is no longer providing cooling for a cooling redundancy set. Cooling Redundancy Set ",
        "Cooling Redundancy has been Reduced", noActionStop, nullptr },
    { 6, "QN Cooling", "6", 4, 23, 0, 5, 88, "Cooling redundancy lost",
        "Cooling redundancy has been lost. Cooling Redundancy Set ", "Cooling Redundancy has been Lost",
        "Check the fan configuration and check the status of the cooling redundancy.  Ensure the system is being "
        "cooled adequately.  Add or replace fans if necessary.",
        nullptr },
    { 8, "QN Cooling", "8", 2, 23, 0, 5, 1, "Cooling redundancy restored",
        "Cooling redundancy for the system has been restored. Cooling Redundancy Set ",
        "Cooling Redundancy has been Restored", noActionStop, nullptr },
    { 9, "QN Cooling", "9", 4, 23, 0, 5, 1, "Fan degraded.", "A fan has degraded. Fan ", "Fan Degraded",
        "Please check the degraded fan and replace if necessary.", nullptr },
    { 10, "QN Cooling", "10", 5, 23, 0, 5, 88, "Cooling redundancy set failed",
        "Cooling redundancy set has failed. Cooling Redundancy Set ", "Cooling Redundancy Set has Failed",
        "Check the fan configuration and check the status of the cooling redundancy.  Ensure the system is being "
        "cooled adequately.  Add or replace fans if necessary.",
        nullptr },
    KAV_HEARTBEAT("QN Cooling", "Fan", 5),
};

// For the "QN Power" rows the WBEM id is the event number as text, but the policy row at the end
// has event 201 and WBEM id "1" under another provider name. Lookups go by the event number, so
// that row is found with 201. The numbers have gaps: after 6 comes 8, and after 9 comes 20, so a
// row's position says nothing about its event. Each description outside the heartbeat and policy
// rows ends in a blank that belongs to the text. On ia64 only events 100 and 201 of these twelve
// rows are used.
const Row powerSupply[] = {
    { 1, "QN Power", "1", 2, 16, 0, 5, 1, "Power supply removed", "A power supply has been removed. Power Supply ",
        "Power Supply Removed",
        "Check the system power supply configuration.  Verify that this power supply was removed intentionally",
        nullptr },
    { 2, "QN Power", "2", 2, 16, 0, 5, 1, "Power supply inserted", "A power supply has been inserted. Power Supply ",
        "Power Supply has been inserted", noActionStop, nullptr },
    { 3, "QN Power", "3", 5, 16, 0, 5, 89, "Power supply failed", "A power supply has failed. Power Supply ",
        "Power Supply Failed", "Please check the failed power supply and replace if necessary.", nullptr },
    { 4, "QN Power", "4", 2, 16, 0, 5, 1, "Power supply repaired", "A power supply has been repaired. Power Supply ",
        "Power Supply Repaired", noActionStop, nullptr },
    { 5, "QN Power", "5", 2, 16, 0, 5, 88, "Power redundancy reduced",
        "A fault tolerant power supply is no longer providing power for a power redundancy set. Power Redundancy "
        "Set ",
        "Power Redundancy has been Reduced", noActionStop, nullptr },
    { 6, "QN Power", "6", 4, 16, 0, 5, 88, "Power redundancy lost",
        "Power redundancy has been lost. Power Redundancy Set ", "Power Redundancy has been Lost",
        "Check the power supply configuration and check the status of the power redundancy.  Ensure the system is "
        "being powered adequately.  Add or replace power supplies if necessary.",
        nullptr },
    { 8, "QN Power", "8", 2, 16, 0, 5, 1, "Power redundancy restored",
        "Power redundancy for the system has been restored. Power Redundancy Set ",
        "Power Redundancy has been Restored", noActionStop, nullptr },
    { 9, "QN Power", "9", 5, 16, 0, 5, 89, "Power supply failed - input power lost",
        "A power supply has failed - input power lost. Power Supply ", "Power Supply failed due to input power loss",
        "Check the input power being supplied to the failed power supply and reconnect power.", nullptr },
    { 20, "QN Power", "20", 4, 16, 0, 5, 1, "Power supply degraded.", "A power supply has degraded. Power Supply ",
        "Power Supply Degraded", "Please check the degraded power supply and replace if necessary.", nullptr },
    { 21, "QN Power", "21", 5, 16, 0, 5, 88, "Power redundancy set failed",
        "Power redundancy set has failed. Power Redundancy Set ", "Power Redundancy Set has Failed",
        "Check the power supply configuration and check the status of the power redundancy.  Ensure the system is "
        "being powered adequately.  Add or replace power supplies if necessary.",
        nullptr },
    KAV_HEARTBEAT("QN Power", "Power Supply", 5),
    KAV_POLICY_CHANGED_ACTIVATION(201, "1", "one activation or deactivation"),
};

// The rows come from several WBEM providers, and WBEM ids are unique only within one of them:
// events 1, 101, 200 and 202 all carry id "1", under "QN WBEM", "QN Test", "QN Recovery" and "QN
// POST". A new row therefore needs an unused event number in this table and an unused id under its
// provider. The recovery ids run "1" to "4" over events 200, 201, 203 and 204, since 202 belongs
// to "QN POST". On ia64 only events 1 and 100 to 103 are taken, and the three test descriptions
// lose their final stop and blank.
const Row baseServer[] = {
    { 1, "QN WBEM", "1", 2, 1, 0, 5, 1, "WBEM Providers started ", "QN Management WBEM Providers have started.",
        "WBEM Providers Started", noAction, nullptr },
    { 4, "QN WBEM", "4", 2, 1, 0, 5, 1, "OS boot completed", "OS boot has been completed.",
        "This event indicates the operating system has completed its initialization and ready for use.  This is an "
        "informational message.  No action is needed.",
        "No action required", nullptr },
    KAV_HEARTBEAT("QN Server", "Base Server", 5),
    { 101, "QN Test", "1", 2, 1, 0, 5, 1, "Test Event Id: ", "This is an Informational Test Event. ", "Test Indication",
        noAction, nullptr },
    { 102, "QN Test", "2", 3, 1, 0, 5, 1, "Test Event Id: ", "This is a Warning Test Event. ", "Test Indication",
        noAction, nullptr },
    { 103, "QN Test", "3", 6, 1, 0, 5, 1, "Test Event Id: ", "This is a Critical Test Event. ", "Test Indication",
        noAction, nullptr },
    { 200, "QN Recovery", "1", 5, 16, 0, 5, 111, "ASR reboot occurred",
        "The system has rebooted from an Automatic System Recovery (ASR) event", "ASR Reboot Occurred",
        "Determine the nature of the ASR event and take corrective action.", nullptr },
    { 201, "QN Recovery", "2", 5, 23, 0, 5, 51, "Thermal reboot occurred",
        "The system has rebooted from thermal shutdown event", "Thermal Reboot Occurred",
        "Replace any failed or removed fans.  Insure the air flow into; out of; and within the system chassis is not "
        "obstructed.",
        nullptr },
    { 202, "QN POST", "1", 5, 4, 0, 5, 8, "POST errors occurred",
        "Power-On-Self-Test errors occurred during the last system startup", "POST Errors Occurred",
        "Determine the nature of the POST error and take corrective action.", nullptr },
    { 203, "QN Recovery", "3", 5, 23, 0, 5, 94, "Fan failure reboot occurred",
        "The system has rebooted from fan failure shutdown event", "Fan Failure Reboot Occurred",
        "Replace any failed or removed fans.", nullptr },
    { 204, "QN Recovery", "4", 5, 16, 0, 5, 89, "VRM failure reboot occurred",
        "The system has rebooted from VRM failure shutdown event", "VRM Failure Reboot Occurred",
        "Replace any failed or removed power supplies.", nullptr },
};

// Events 1 and 2 repeat one text as summary, description and probable-cause description, while
// event 3 has a description of its own, so the three columns cannot be filled from one string for
// the whole table. All three failures have severity 4 and probable cause 1. On ia64 the class
// lists event 100 alone, so there a lookup of event 1, 2 or 3 reports that the record does not
// exist, and a caller has to handle that result.
const Row processor[] = {
    { 1, "QN Processor", "1", 4, 2, 0, 5, 1, "CPU Failed Power on Self Test (POST)",
        "CPU Failed Power on Self Test (POST)", "CPU Failed Power on Self Test (POST)", "Replace the failed processor.",
        nullptr },
    { 2, "QN Processor", "2", 4, 2, 0, 5, 1, "CPU has been disabled by BIOS or EFI",
        "CPU has been disabled by BIOS or EFI", "CPU has been disabled by BIOS or EFI",
        "Enable processor via BIOS or EFI", nullptr },
    { 3, "QN Processor", "3", 4, 2, 0, 5, 1, "CPU Predictive failure detected", "CPU Predictive Failure Notification",
        "CPU Predictive failure detected", "Replace the failing processor.", nullptr },
    KAV_HEARTBEAT("QN Processor", "CPU", 5),
};

// Events 3 and 4 are the two ends of one condition: degraded Resilient Memory Protection has
// severity 5 and probable cause 88, and the return to full redundancy has severity 2 and probable
// cause 1. Events 1 and 2 have no matching recovery row. Some texts here end in a blank, such as
// the recommended action of events 1 and 2, and the blank is copied into the record with the rest.
// On ia64 the catalogue holds only the heartbeat, event 100.
const Row memory[] = {
    { 1, "QN Memory", "1", 5, 3, 0, 5, 1, "Memory module has failed or is predicted to fail",
        "A memory module has failed or is predicted to fail.", "Memory Module Failed or Predicted to Fail",
        "Check the memory configuration and replace memory as necessary. ", nullptr },
    { 2, "QN Memory", "2", 5, 3, 0, 5, 1, "Memory board error", "A memory board has an error. ", "Memory Board Error",
        "Check the memory configuration and replace the memory board and memory modules as necessary. ", nullptr },
    { 3, "QN Memory", "3", 5, 3, 0, 5, 88, "Resilient Memory Protection degraded",
        "The Resilient Memory Protection (RMP) system is operating with degraded redundancy. The targeted "
        "configuration has degraded or is operating with memory modules that have failed or predicted to fail.",
        "Resilient Memory Protection Degraded",
        "Check the Resilient Memory Protection configuration and replace the memory board and memory modules as "
        "necessary.",
        nullptr },
    { 4, "QN Memory", "4", 2, 3, 0, 5, 1, "Resilient Memory Protection redundancy is fully operational",
        "The Resilient Memory Protection (RMP) system is now operating with full redundancy.",
        "Resilient Memory Protection now Fully Operational", noAction, nullptr },
    KAV_HEARTBEAT("QN Memory", "Memory", 5),
};

// The WBEM provider name is a column of the row and does not follow from the class: the two
// temperature events name "QN Temperature", while the heartbeat names "QN Sensor". Event 1 reports
// the threshold exceeded with severity 5 and probable cause 51, and event 2 its recovery with
// severity 2 and probable cause 52. Of these three rows ia64 uses just the heartbeat, so looking
// up a temperature event there finds nothing.
const Row sensor[] = {
    { 1, "QN Temperature", "1", 5, 23, 0, 5, 51, "Temperature threshhold exceeded detected",
        "A temperature sensor has detected that the temperature has exceeded the normal operating range. "
        "Temperature Sensor ",
        "Temperature threshold exceeded detected",
        "Ensure that the system is adequately ventilated. Check for proper room temperature and internal/external "
        "airflow. Add or repair fans and air baffling if necessary.",
        nullptr },
    { 2, "QN Temperature", "2", 2, 23, 0, 5, 52, "Threshold exceeded condition has recovered",
        "A temperature sensor has detected that the temperature has returned to the normal operating range. "
        "Temperature Sensor ",
        "Threshold exceeded condition has recovered", noAction, nullptr },
    KAV_HEARTBEAT("QN Sensor", "Sensor", 5),
};

// The second row shows three numbers that are easy to mix up: 201 is the event that getRecord
// looks for, "20" is the WBEM id that the record carries, and the 2 after it is the severity. A
// lookup of event 20 finds nothing. The heartbeat takes its provider name and its label as
// separate arguments, which is why its texts say "Config Record Log" while its provider is "QN
// Configuration Record Log". Both rows are also used on ia64.
const Row configRecordLog[] = {
    KAV_HEARTBEAT("QN Configuration Record Log", "Config Record Log", 5),
    { 201, "QN Configuration Record Log", "20", 2, 6, 0, 5, 1, "Record added to the Configuration Record Log.",
        "Record added to the Configuration Record Log", "Record Added", noAction, nullptr },
};

// Two groups of alerts share this class. Events 1 to 4 come from "QN Consolidated Status" with
// alert type 7 and a text in the last column; events 5 to 7 come from "QN MP" with alert type 5
// and null there, which becomes an empty string in the record. The status changes to OK, Degraded
// and Error have severities 2, 3 and 5. On ia64 all eight rows are used, but events 2 and 3 get
// another probable-cause description, and event 2 also another sub-category text; event 4 stays as
// it is here.
const Row managementProcessor[] = {
    KAV_HEARTBEAT("QN MP", "MP", 7),
    KAV_POLICY_CHANGED(1, "1"),
    { 2, "QN Consolidated Status", "2", 2, 1, 0, 7, 1,
        "Consolidated Status Collection operational status has transitioned to OK.",
        "Consolidated Status Collection operational status has transitioned to OK or participating members in the "
        "QN_GroupSystemSpeciticCollection have transitioned to OK.",
        "Operational Status of participating members in this collection have transitioned to OK from Degraded or "
        "Error state. These Operational Status changes could have also affected the "
        "QN_GroupSystemSpecificCollections operational status.",
        "None", "Consolidated Status Changed" },
    { 3, "QN Consolidated Status", "3", 3, 1, 0, 7, 1,
        "Consolidated Status Collection operational status has transitioned to Degraded.",
        "Consolidated Status Collection operational status has transitioned to Degraded or participating members in "
        "the QN_GroupSystemSpecificCollection have transitioned to Degraded.",
        "Operational Status of participating members in this collection have transitioned to Degraded or Error "
        "state. These Operational Status changes could have also affected the QN_GroupSystemSpecificCollections "
        "operational status",
        "Inspect the members of the collection to indict degraded or failing collection members.",
        "Consolidated Status Changed" },
    { 4, "QN Consolidated Status", "4", 5, 1, 0, 7, 1,
        "Consolidated Status Collection operational status has transitioned to Error",
        "Consolidated Status Collection operational status has transitioned to Error or participating members in the "
        "QN_GroupSystemSpecificCollection have transitioned to Error.",
        "Operational Status of participating members in this collection have transitioned to Error state. These "
        "Operational Status changes could have also affected the QN_GroupSystemSpecificCollections operational "
        "status.",
        "Inspect the members of the collection to indict failing collection member", "Consolidated Status Changed" },
    { 5, "QN MP", "5", 2, 1, 0, 5, 1, "Remote Console/ Lumo Unauthorized Login Attempts Threshold Reached.",
        "The Remote Console/ Lumo firmware has detected unauthorized login attempts threshold has been reached.",
        "Remote Console/ Lumo Unauthorized Login Attempts threshold reached",
        "Unauthorized login attempts are made to Lumo. Refer to Lumo log.", nullptr },
    { 6, "QN MP", "6", 3, 1, 0, 5, 1, "Remote Console/ Lumo Self Test Error.",
        "The Remote Console/ Lumo firmware has detected a Remote Console self test error.",
        "Remote Console/ Lumo Self Test Error", "Lumo failed to complete self test. Refer to Lumo log.", nullptr },
    { 7, "QN MP", "7", 3, 1, 0, 5, 1, "Remote Console/ Lumo Interface Error.",
        "The host OS has detected an error in the Remote Console/ Lumo interface.  The firmware is not responding.",
        "Remote Console/ Lumo Interface Error", "Detected Lumo interface error. Refer to Lumo log.", nullptr },
};

// The heartbeat is the only row, so event 100 is the one number this class can answer. The class
// has no entry in ia64Set: on that machine its catalogue gets the placeholder instead, and
// getRecord(100) reports that the record does not exist. An array is still needed for the single
// row, because KAV_TABLE takes the row count from the array's size.
const Row pqInstaller[] = {
    KAV_HEARTBEAT("QN PQ Installer", "PQ Installer", 5),
};

// ---- storage and network classes --------------------------------------------

const Row cobalt[] = {
    { 6, "QN Cobalt", "6", 2, 6, 0, 5, 1, "Controller battery status OK",
        "A Cobalt controller Battery status has changed from non-OK to OK", "Controller Battery Status Changed to OK",
        noAction, nullptr },
    { 7, "QN Cobalt", "7", 3, 6, 0, 5, 99, "Controller Battery Status set to Not Fully Charged",
        "A Cobalt controller Battery status has changed to Not Fully Charged",
        "Controller Battery Status Changed to Not Fully Charged",
        "Check battery operation, allow time for the battery to be fully charged.", nullptr },
    { 8, "QN Cobalt", "8", 5, 6, 0, 5, 92, "Controller Battery status Failed",
        "A Cobalt controller Battery status has changed to Failed", "Controller Battery Status Changed to Failed",
        "Check battery connection and replace if necessary.", nullptr },
    { 9, "QN Cobalt", "9", 2, 6, 0, 5, 1, "Controller cache status OK",
        "A Cobalt controller Cache status has changed from non-OK to OK", "Controller Cache Status Changed to OK",
        noAction, nullptr },
    { 10, "QN Cobalt", "10", 2, 6, 0, 5, 35, "Controller cache status temporarily disabled",
        "A Cobalt controller Cache status has changed to Temporarily Disabled.  This may be caused by a rebuild or "
        "configuration change. Normal operation will return after background operations have completed.",
        "Array Controller Cache Status Changed to Temporarily Disabled", noAction, nullptr },
    { 11, "QN Cobalt", "11", 3, 6, 0, 5, 35, "Array controller cache status permanently disabled",
        "A Cobalt controller Cache status has changed to Permanently Disabled.  This may be caused by a failed cache "
        "module or cache battery.",
        "Array Controller Cache Status Changed to Permanently Disabled",
        "Check the cache controller error code and run diagnostics.", nullptr },
    { 12, "QN Cobalt", "12", 3, 6, 0, 5, 35, "Array controller cache status not configured",
        "A Cobalt controller Cache status has changed to Not Configured.  This may be caused by a cache module that "
        "is missing or has not been configured.",
        "Array Controller Cache Status Changed to Not Configured",
        "Check the cache controller error code and run diagnostics", nullptr },
    { 13, "QN Cobalt", "13", 2, 6, 0, 5, 35, "Array controller ASIC encryption self test status OK",
        "A Cobalt Controller ASIC encryption self test status has changed from non-OK to OK",
        "Array Controller ASIC Encryption Self Test Status Changed to OK", noAction, nullptr },
    { 14, "QN Cobalt", "14", 5, 6, 0, 5, 35, "Array controller ASIC encryption self test status failed",
        "A Cobalt Controller ASIC encryption self test status has changed to Failed",
        "Array Controller ASIC Encryption Self Test Status Changed to Failed",
        "Check the controller encryption error code and run diagnostics", nullptr },
    { 15, "QN Cobalt", "15", 2, 6, 0, 5, 35, "Array controller encryption CSP NVRAM status OK",
        "A Cobalt Controller encryption CSP NVRAM status has changed from non-OK to OK",
        "Array Controller Encryption CSP NVRAM Status Changed to OK", noAction, nullptr },
    { 16, "QN Cobalt", "16", 5, 6, 0, 5, 35, "Array controller encryption CSP NVRAM status failed",
        "A Cobalt Controller encryption CSP NVRAM status has changed to Failed because of CSP NVRAM dtection failure",
        "Array Controller Encryption CSP NVRAM Status Changed to Failed",
        "Check the controller encryption error code and run diagnostics", nullptr },
    KAV_HEARTBEAT("QN Cobalt", "Cobalt", 5),
};

// The Cobalt classes share the WBEM provider "QN Cobalt" and divide its ids between them: "1" and
// "2" are here, "6" to "16" and "100" in the table above, "101" to "113" for logical drives, "201"
// to "213" for physical drives and "301" to "309" for enclosures. Event numbers, in contrast,
// start again at 1 in several of these classes, so event 1 means a controller here and a logical
// drive in the next table. A new row needs an id outside the ranges of the other classes.
const Row cobaltController[] = {
    { 1, "QN Cobalt", "1", 2, 6, 0, 5, 1, "Controller status OK",
        "A Cobalt controller status has changed from non-OK state to OK", "Array Controller Status Changed to OK",
        noAction, nullptr },
    { 2, "QN Cobalt", "2", 5, 6, 0, 5, 24, "Controller status Error", "A Cobalt controller status has changed Error",
        "Array Controller Status Changed to Error", "Check controller status and run diagnostics.", nullptr },
};

// The WBEM id is the event number plus 100: event 4 carries "104". Severity follows the kind of
// state, with 2 for OK, 5 for the error and the two states without access (events 2, 8 and 10),
// and 3 for the rest. Apart from event 1, every row has probable cause 86, so that code alone does
// not tell the states apart. There is no heartbeat row, and a lookup of event 100 finds nothing.
// On ia64 all thirteen rows are used unchanged.
const Row logicalDrive[] = {
    { 1, "QN Cobalt", "101", 2, 6, 0, 5, 1, "Logical drive status OK",
        "A logical drive status has changed from non-OK state to OK", "Logical Drive Status Changed to OK", noAction,
        nullptr },
    { 2, "QN Cobalt", "102", 5, 6, 0, 5, 86, "Logical drive status error", "A logical drive status has changed Error",
        "Logical Drive Status Changed to Error", "Check for failed or removed physical drives", nullptr },
    { 3, "QN Cobalt", "103", 3, 6, 0, 5, 86, "Logical drive in degraded state",
        "A logical drive is in a degraded state. Device is still servicing I/O but redundancy may be degraded or "
        "lost.",
        "Logical Drive Status Changed to Degraded",
        "Check status of physical drives. Degraded status may be caused by failed or missing physical drives, or a "
        "data recovery operation on one or more physical drives.",
        nullptr },
    { 4, "QN Cobalt", "104", 3, 6, 0, 5, 86, "Logical drive in degraded state - multipath failure",
        " A logical drive is in a degraded state. Multipath support is Lost. Either cable is removed or not "
        "configured.",
        "Logical State Changed to Degraded",
        " Check status of Logical drives. Degraded status may be caused by Multipath failure.", nullptr },
    { 5, "QN Cobalt", "105", 3, 6, 0, 5, 86, "Logical drive in expanding state.",
        " A logical drive status has changed to expanding.", "Logical State Changed to expanding",
        " Check status of Logical drives. Degraded status may be caused by Expanding operation.", nullptr },
    { 6, "QN Cobalt", "106", 3, 6, 0, 5, 86, "Logical drive in queued for expansion state.",
        " A logical drive status has changed to queued for expansion.", "Logical State Changed to queued for expansion",
        " Check status of Logical drives. Degraded status may be caused by Queued for Expansion operation.", nullptr },
    { 7, "QN Cobalt", "107", 3, 6, 0, 5, 86, "Logical drive in not yet available state.",
        " A logical drive status has changed to not yet available.", "Logical State Changed to not yet available",
        " Check status of Logical drives. Degraded status may be caused by Not Yet Available state.", nullptr },
    { 8, "QN Cobalt", "108", 5, 6, 0, 5, 86, "Logical drive in No Access- Encrypted with No Controller Key.",
        "A logical drive status has changed to No Access- Encrypted with No Controller Key.",
        "Logical State Changed to No Access- Encrypted with No Controller Key state",
        "Check status of Logical drives. Failed status may be caused by Encrypted volume which can not be accessed "
        "because the controller has not received key yet.",
        nullptr },
    { 9, "QN Cobalt", "109", 3, 6, 0, 5, 86, "Logical drive in transforming from Unencrypted to Encrypted state.",
        " A logical drive status has changed to transforming from Unencrypted to Encrypted.",
        "Logical State Changed to transforming from Unencrypted to Encrypted",
        " Check status of Logical drives.Degraded status may be caused by Transforming operation.", nullptr },
    { 10, "QN Cobalt", "110", 5, 6, 0, 5, 86,
        "Logical drive in No Access - Encrypted with Controller Encryption Not Enabled state.",
        "A logical drive status has changed to No Access - Encrypted with Controller Encryption Not Enabled.",
        "Logical State Changed to No Access - Encrypted with Controller Encryption Not Enabled state",
        "Check status of Logical drives. Failed status may be caused by Encrypted volume which can not be accessed "
        "because the controller encryption is not enabled.",
        nullptr },
    { 11, "QN Cobalt", "111", 3, 6, 0, 5, 86, "Logical drive in Fast Parity Initialization in progress state.",
        " A logical drive status has changed to Fast Parity Initialization in progress.",
        "Logical State Changed to Fast Parity Initialization in progress",
        " Check status of Logical drives. Degraded status may be caused by Fast Parity Initialization operation.",
        nullptr },
    { 12, "QN Cobalt", "112", 3, 6, 0, 5, 86, "Logical drive in Fast Parity Initialization Queued state.",
        " A logical drive status has changed to Fast Parity Initialization Queued.",
        "Logical State Changed to Fast Parity Initialization Queued",
        " Check status of Logical drives. Degraded status may be caused by Fast Parity Initialization Queued state.",
        nullptr },
    { 13, "QN Cobalt", "113", 3, 6, 0, 5, 86, "Logical drive in New Logical Drive Key Rekey In Progress.",
        " A logical drive status has changed to New Logical Drive Key Rekey In Progress.",
        "Logical State Changed to New Logical Drive Key Rekey In Progress",
        " Check status of Logical drives.Degraded status may be caused by Rekey operation.", nullptr },
};

// The WBEM id is the event number plus 200 up to event 11; event 12 is not used, so event 13
// carries "212" and event 14 "213". Do not derive one number from the other. Events 6, 9, 10 and
// 11 have the same summary, doubled blank included, and only the description tells them apart:
// wear out as such, at 2 percent, at 5 percent and at 56 days. Event 6 has severity 5, the three
// thresholds have 2. The ia64 list leaves out 12 as well, and ia64Changes replaces texts of events
// 6 and 7.
const Row physicalDrive[] = {
    { 1, "QN Cobalt", "201", 2, 6, 0, 5, 1, "Physical drive status OK", "A physical drive status has changed to OK.",
        "Physical Drive Status Changed to OK", noAction, nullptr },
    { 2, "QN Cobalt", "202", 5, 6, 0, 5, 86, "Physical drive status error",
        "A physical drive status has changed to Error.", "Physical Drive Status Changed to Error",
        "Check for failed or removed physical drives", nullptr },
    { 3, "QN Cobalt", "203", 2, 6, 0, 5, 1, "Physical drive is now rebuilding.",
        "A physical drive status has changed to Rebuilding.", "Physical Drive Status Changed to Rebuilding",
        noActionStop, nullptr },
    { 4, "QN Cobalt", "204", 5, 6, 0, 5, 86, "Physical drive status Predictive Failure.",
        "A physical drive status has changed to Predictive Failure.",
        "Physical Drive Status Changed to Predictive Failure", "Replace drive immediately to avoid loss of data.",
        nullptr },
    { 5, "QN Cobalt", "205", 2, 6, 0, 5, 86, "Physical drive in degraded state",
        "A physical drive status has changed to Degraded.", "Physical Drive Status Changed to Degraded",
        "Check status of physical drive paths. Degraded status may be caused by failed or missing paths to a drive.",
        nullptr },
    { 6, "QN Cobalt", "206", 5, 6, 0, 5, 86, "Physical drive in Predictive Failure  state",
        "The Physical drive status has changed to Predictive Failure due to Solid State drive wear out",
        "Physical drive status has changed to Predictive Failure due to Solid State wear out.",
        "Replace drive immediately to avoid loss of data..", nullptr },
    { 7, "QN Cobalt", "207", 3, 6, 0, 5, 86, "Physical drive status Degraded",
        "The physical drive was not able to be authenticated and could not be validated to be a genuine QN hard "
        "drive. The array controller will no longer control the drive LEDs.",
        "Indicates that the physical drive was not able to be authenticated and could not be validated to be a "
        "genuine QN hard drive.",
        "Please replace the hard drive with a genuine QN hard drive", nullptr },
    { 8, "QN Cobalt", "208", 2, 6, 0, 5, 1, "Physical drive SSD status OK",
        "A physical drive SSD status has changed to OK.", "Physical Drive Status Changed to OK", noAction, nullptr },
    { 9, "QN Cobalt", "209", 2, 6, 0, 5, 86, "Physical drive in Predictive Failure  state",
        "The Physical drive status has changed to Predictive Failure due to Solid State drive wear out 2 Percent "
        "Threshold",
        "Physical drive status has changed to Predictive Failure ", "Replace drive immediately to avoid loss of data.",
        nullptr },
    { 10, "QN Cobalt", "210", 2, 6, 0, 5, 86, "Physical drive in Predictive Failure  state",
        "The Physical drive status has changed to Predictive Failure due to Solid State drive wear out 5 Percent "
        "Threshold",
        "Physical drive status has changed to Predictive Failure ", "Replace drive immediately to avoid loss of data.",
        nullptr },
    { 11, "QN Cobalt", "211", 2, 6, 0, 5, 86, "Physical drive in Predictive Failure  state",
        "The Physical drive status has changed to Predictive Failure due to Solid State drive wear out 56 Day "
        "Threshold",
        "Physical drive status has changed to Predictive Failure ", "Replace drive immediately to avoid loss of data.",
        nullptr },
    { 13, "QN Cobalt", "212", 3, 6, 0, 5, 86, "Physical drive status Secure Erase.",
        "A Physical Drive is Currently Offline but operational, Secure Erase is in Progress. Once the Secure Erase is "
        "Complete, please reinsert the same disk or new disk for the disk to be operational.",
        "Physical Drive is in Secure Erase State.", "Replace drive immediately to avoid loss of data.", nullptr },
    { 14, "QN Cobalt", "213", 2, 6, 0, 5, 1, "Physical Drive status Online",
        "A physical drive is in Online state. After Secure Erase Operation",
        "Physical Drive is Online and operational, Secure Erase operation is completed", noAction, nullptr },
};

// The storage enclosure's power and fan texts and its temperature texts,
// which the SAS enclosure rows share.
#define KAV_ENCLOSURE_POWER_ACTION                                                                                     \
    "Check status of all enclosure power supplies. Ensure that power supplies have not failed. Add or replace "        \
    "power supplies as necessary."
// Recommended action of the fan and temperature rows that report trouble: events 5, 6, 8 and 9 of
// the two Cobalt enclosure tables and events 305, 306, 308 and 309 of the SAS table. An edit here
// changes all eight alerts at once. The sensor table has the same sentence written out for its
// event 1, and that copy does not follow this macro.
#define KAV_ENCLOSURE_COOLING_ACTION                                                                                   \
    "Ensure that the system is adequately ventilated. Check for proper room temperature and internal/external "        \
    "airflow. Add or repair fans and air baffling if necessary."
// Description of event 5 in the storage enclosure table and of event 305 in the SAS table, which
// are the same alert numbered in two ways. The neighbouring fan rows are not shared, because their
// wording differs: the Cobalt row for a failed fan says "status has changed to Failure" and the
// SAS row "Status changed to Failure". Putting those behind one macro would alter one of the two
// alerts.
#define KAV_ENCLOSURE_FAN_DEGRADED                                                                                     \
    "A Storage Enclosure Fan status has changed to Degraded. An enclosure has detected there may be a problem "        \
    "with one or more of the fans."
// Used by event 7 of the enclosure temperature table alone. The SAS row for the same condition,
// event 307, is worded differently and keeps its own literal, so changing this text leaves the SAS
// alert as it is.
#define KAV_ENCLOSURE_TEMP_OK "A Storage Enclosure Temperature sensor status has changed to from non-OK to OK."
// Description of event 8 in the enclosure temperature table and of event 308 in the SAS table. The
// two rows agree in their codes too: severity 3, category 24, alert type 5 and probable cause 51.
// What separates them in the finished record is the class name, the event number and the WBEM
// provider and id.
#define KAV_ENCLOSURE_TEMP_WARNING                                                                                     \
    "A Storage Enclosure Temperature sensor status has changed to Warning Condition. An enclosure temperature "        \
    "is above normal, but the enclosure is still operating normally."
// Description of event 9 in the enclosure temperature table and of event 309 in the SAS table,
// both with severity 5. The text is made of adjacent literals that the compiler joins without
// adding anything, so the blank before each closing quote is needed: without it "is" and
// "reaching" would run together. Each backslash has to stay the last character of its line, or the
// macro ends there.
#define KAV_ENCLOSURE_TEMP_CRITICAL                                                                                    \
    "A Storage Enclosure Temperature sensor status has changed to Critical. An enclosure temperature is "              \
    "reaching the maximum allowed temperature for normal operation. A shutdown is imminent. Action is required "       \
    "before loss of data occurs."

// Events 1 to 3 are about the power subsystem and have category 17; events 4 to 6 are about the
// fans and have category 24. The WBEM id is the event number plus 300. The temperature alerts of
// the same enclosures continue the numbering at 7, but belong to another class with a table of its
// own, so a catalogue built for this class finds nothing for event 7. A row that is added here
// should not take the numbers 307 to 309, which that table already uses as WBEM ids under the same
// provider.
const Row storageEnclosure[] = {
    { 1, "QN Cobalt", "301", 3, 17, 0, 5, 89, "Power Supply status Non-Redundant",
        "A Storage Enclosure Power Subsystem status has changed to non-redundant.",
        "Redundant Power Supply Status Changed to Non-Redundant", KAV_ENCLOSURE_POWER_ACTION, nullptr },
    { 2, "QN Cobalt", "302", 2, 17, 0, 5, 1, "Redundant Power Supply status OK",
        "A Storage Enclosure Power Subsystem status has changed to Fully Redundant.",
        "Redundant Power Supply Status Changed to OK", noActionStop, nullptr },
    { 3, "QN Cobalt", "303", 3, 17, 0, 5, 89, "Redundant Power Supply status Redundant Degraded",
        "A Storage Enclosure Power Subsystem status has changed to Degraded Redundancy.",
        "Redundant Power Supply Degraded", KAV_ENCLOSURE_POWER_ACTION, nullptr },
    { 4, "QN Cobalt", "304", 2, 24, 0, 5, 1, "Fan Status OK",
        "A Storage Enclosure Fan status has changed from a non-OK state to OK.", "Fan Status Changed to OK",
        noActionStop, nullptr },
    { 5, "QN Cobalt", "305", 3, 24, 0, 5, 94, "Fan status Degraded", KAV_ENCLOSURE_FAN_DEGRADED, "Fan Degraded",
        KAV_ENCLOSURE_COOLING_ACTION, nullptr },
    { 6, "QN Cobalt", "306", 5, 24, 0, 5, 94, "Fan status Error",
        "A Storage Enclosure Fan status has changed to Failure. An enclosure has detected that the fan capability is "
        "insufficient for normal operation.",
        "Fan Failure", KAV_ENCLOSURE_COOLING_ACTION, nullptr },
};

// The numbering starts at 7 because it continues the enclosure table above: event 7 carries WBEM
// id "307", event 8 "308" and event 9 "309". This does no harm to the lookup, which compares event
// numbers and does not use them as an index. The three rows step through OK, warning and critical
// with severities 2, 3 and 5; the two that report trouble share probable cause 51 and the
// recommended action. The class has no heartbeat, on ia64 or elsewhere.
const Row enclosureTemperature[] = {
    { 7, "QN Cobalt", "307", 2, 24, 0, 5, 1, "Temperature sensor status OK", KAV_ENCLOSURE_TEMP_OK,
        "Temperature Status Changed to OK", noActionStop, nullptr },
    { 8, "QN Cobalt", "308", 3, 24, 0, 5, 51, "Temperature sensor status Warning Condition", KAV_ENCLOSURE_TEMP_WARNING,
        "Temperature Status Changed to Warning Condition", KAV_ENCLOSURE_COOLING_ACTION, nullptr },
    { 9, "QN Cobalt", "309", 5, 24, 0, 5, 51, "Temperature sensor status Critical", KAV_ENCLOSURE_TEMP_CRITICAL,
        "Temperature Status Changed to Critical", KAV_ENCLOSURE_COOLING_ACTION, nullptr },
};

// A sentence that ends the descriptions of events 7 to 11 and 13. It has to be a macro holding a
// literal: the rows write it directly behind their own literal, and the compiler joins the two,
// which it could not do with a pointer such as noAction. The blank between the sentences is the
// last character of the row's literal, so a new row that uses this macro has to end its own text
// with one.
#define KAV_ETHERNET_OPTIONAL                                                                                          \
    "This is an optional indication that can be disabled via the Ethernet Event Provider settings."
// Recommended action of the team alerts that call for a look at the team: lost or decreased
// redundancy (events 4 and 5), a dropped member (8), changes of role and status (9 and 10) and a
// changed number of active members (13). The good news about a team, events 6, 7 and 15, uses
// noActionStop instead. This text fills its column alone and is not joined to another one.
#define KAV_ETHERNET_TEAM_ACTION                                                                                       \
    "Check the Ethernet Team and Ethernet Team Member status. View the System Event Log for additional information."

// The rows are stored as they stand, with event 1 behind 2 and 3. That order does not affect
// lookups while each number occurs once; with a duplicate, the row nearer the top would be found.
// The sub-category separates the alerts about teams and interface availability (12) from the
// provider's own errors, events 1 and 14 (1), and from the connectivity rows and heartbeat (0).
// The alert type is 2 except in the policy row, whose macro sets 7. On ia64 the same seventeen
// numbers are used, stored with 1 before 2, and events 2 and 3 get other texts.
const Row ethernet[] = {
    KAV_HEARTBEAT("QN Ethernet", "Ethernet", 2),
    { 2, "QN Ethernet", "2", 6, 9, 0, 2, 7, "The Network interface has lost connectivity.",
        "If the Network Interface is a Ethernet Port, the Ethernet Port has transitioned from OK to Error.",
        "Network Interface Lost Connectivity",
        "Check the network cables, switches, and hubs and appropriate server hardware logs for hardware issues and "
        "the OS logs for software issues to determine the cause of the lost network connection.",
        nullptr },
    { 3, "QN Ethernet", "3", 2, 9, 0, 2, 1, "The interface network connectivity has been restored.",
        "If the Network Interface is an Ethernet Port, the Ethernet Port has transitioned from Error to OK.",
        "Network Interface Connectivity Restored", noAction, nullptr },
    { 1, "QN Ethernet", "1", 5, 9, 1, 2, 47, "Event provider fatal error",
        "An Ethernet provider encountered an unrecoverable error.", "Event Provider Fatal Error", "Contact QN Support.",
        nullptr },
    { 4, "QN Ethernet", "4", 3, 9, 12, 2, 88, "Ethernet team's redundancy decreased",
        "An Ethernet team's redundancy has decreased. A team member has changed to failed or degraded state.",
        "Ethernet Team Redundancy Decreased", KAV_ETHERNET_TEAM_ACTION, nullptr },
    { 5, "QN Ethernet", "5", 6, 9, 12, 2, 88, "Ethernet team lost redundancy",
        "An Ethernet team has lost redundancy. Only one team member is still in OK state.",
        "Ethernet Team Lost Redundancy", KAV_ETHERNET_TEAM_ACTION, nullptr },
    { 6, "QN Ethernet", "6", 2, 9, 12, 2, 1, "Ethernet team redundancy increased",
        "An Ethernet team's redundancy has increased. A team member has changed from failed or degraded state to OK.",
        "Ethernet Team Redundancy Increased", noActionStop, nullptr },
    { 7, "QN Ethernet", "7", 2, 9, 12, 2, 1, "Ethernet team member added to team",
        "A new team member has been added to an Ethernet team via the QN Netweave Utility (NWU). " KAV_ETHERNET_OPTIONAL,
        "Ethernet Team Member Added to Team", noActionStop, nullptr },
    { 8, "QN Ethernet", "8", 2, 9, 12, 2, 1, "Ethernet team member dropped from team",
        "A team member has been dropped from an Ethernet team via the QN Netweave Utility (NWU). " KAV_ETHERNET_OPTIONAL,
        "Ethernet Team Member Dropped from Team", KAV_ETHERNET_TEAM_ACTION, nullptr },
    { 9, "QN Ethernet", "9", 2, 9, 12, 2, 1, "Ethernet team member reported role change",
        "An Ethernet team member has changed its role in the team. " KAV_ETHERNET_OPTIONAL,
        "Ethernet Team Member Reported Role Change", KAV_ETHERNET_TEAM_ACTION, nullptr },
    { 10, "QN Ethernet", "10", 2, 9, 12, 2, 1, "Ethernet team member reported status change",
        "An Ethernet team member has changed its status. " KAV_ETHERNET_OPTIONAL,
        "Ethernet Team Member Reported Status Change", KAV_ETHERNET_TEAM_ACTION, nullptr },
    { 11, "QN Ethernet", "11", 2, 9, 12, 2, 1, "New network interface available",
        "A new network interface has become available. " KAV_ETHERNET_OPTIONAL, "New Network Interface Available",
        noActionStop, nullptr },
    { 12, "QN Ethernet", "12", 3, 9, 12, 2, 1, "Network interface no longer available",
        "A network interface has been made unavailable via the QN Netweave Utility (NWU).",
        "Network Interface Unavailable", "Ensure the network interface was made unavailable intentionally.", nullptr },
    { 13, "QN Ethernet", "13", 2, 9, 12, 2, 1, "Ethernet team reported change in number of active members",
        "The number of active members of an Ethernet team has changed. " KAV_ETHERNET_OPTIONAL,
        "Ethernet Team Reported Change in Number of Active Members", KAV_ETHERNET_TEAM_ACTION, nullptr },
    { 14, "QN Ethernet", "14", 2, 9, 1, 2, 1, "Provider cannot access data source",
        "The event provider encountered a non-fatal error. Some information may not be available.",
        "Provider Cannot Access Data Source",
        "Isolated instances of this event are not a cause for concern. If continued instances of this event occur, "
        "contact QN Support.",
        nullptr },
    { 15, "QN Ethernet", "15", 2, 9, 12, 2, 1, "Ethernet team redundancy Fully Redundant",
        "An Ethernet team's redundancy has been restored. Every team member is in OK state.",
        "Ethernet Team Redundancy Fully Redundant", noActionStop, nullptr },
    KAV_POLICY_CHANGED(201, "1"),
};

// The policy row is event 9 with WBEM id "9" here, directly behind the port states, whereas the
// Ethernet and power supply tables have it at 201 with id "1"; code that looks it up has to use
// the number of the class at hand. Among the port states only link down (6) and failed (7) have
// severity 5, the others have 2 even when the port is offline or bypassed. Those two also have
// their own probable causes, 5 and 2, where the other states have 1. All ten rows are used on ia64
// as they are.
const Row fcPort[] = {
    KAV_HEARTBEAT("QN FCHBA", "FCHBAFCPort", 5),
    { 1, "QN FCHBA", "1", 2, 11, 0, 5, 1, "FC HBA port state Unknown",
        " A fibre channel port has changed to a state of Unknown.", "FC HBA Port State Changed to Unknown",
        "Check the fibre channel HBA driver and the WMI providers to ensure that the correct versions of this "
        "software are installed properly",
        nullptr },
    { 2, "QN FCHBA", "2", 2, 11, 0, 5, 1, "FC HBA port OK", " A fibre channel port has changed to a state of OK.",
        "FC HBA Port Status Changed to OK", noActionStop, nullptr },
    { 3, "QN FCHBA", "3", 2, 11, 0, 5, 1, "FC HBA port in offine state",
        " A fibre channel port has changed to a state of Offline.", "FC HBA Port State Changed to Offine",
        "Return the fibre channel port to an online state.", nullptr },
    { 4, "QN FCHBA", "4", 2, 11, 0, 5, 1, "FC HBA port in bypass state",
        " A fibre channel port has changed to a state of Bypassed.", "FC HBA Port State Changed to Bypassed",
        "Re-enable the fibre channel port.", nullptr },
    { 5, "QN FCHBA", "5", 2, 11, 0, 5, 1, "FC port in diagnostic state",
        " A fibre channel port has changed to a state of Diagnostics.", "FC HBA Port State Changed to Diagnostics",
        " After completion of diagnostics, return this fibre channel port to an online state.", nullptr },
    { 6, "QN FCHBA", "6", 5, 11, 0, 5, 5, "FC HBA port in link down state",
        "A fibre channel HBA port has changed to a state of link down.", "FC HBA Port State Changed to Link Down",
        "Check the FC cabling to this port. Reinsert the FC GBIC if it has been unplugged. Replace FC cabling or the FC "
        "GBIC if failure continues.",
        nullptr },
    { 7, "QN FCHBA", "7", 5, 11, 0, 5, 2, "FC HBA port Failed",
        " A fibre channel port has changed to a state of Failed.", "FC HBA Port Status Changed to Failed",
        "Replace the fibre channel HBA card.", nullptr },
    { 8, "QN FCHBA", "8", 2, 11, 0, 5, 1, "FC HBA port in loopback state",
        "A fibre channel port has changed to a loop back state.", "FC HBA Port State Changed to Loopback",
        " Return the fibre channel port to an online state after loop back testing completes.", nullptr },
    KAV_POLICY_CHANGED(9, "9"),
};

// One class covers what the Cobalt tables spread over several, so the event number itself carries
// the hundreds: a degraded enclosure fan is event 305 here, but event 5 with WBEM id "305" in the
// storage enclosure table. In each row the WBEM id equals the event number. The provider name is
// "QN SAS" except for event 2, which has "QN SAS HBA", so the name cannot be supplied once for the
// whole table. There is no heartbeat, and the class has no entry in ia64Set, which leaves its
// catalogue there with the placeholder alone.
const Row sas[] = {
    { 1, "QN SAS", "1", 2, 11, 0, 5, 1, "HBA status OK", "A SAS/SATA HBA status has changed from non-OK to OK.",
        "HBA Status Changed to OK", noAction, nullptr },
    { 2, "QN SAS HBA", "2", 5, 11, 0, 5, 2, "HBA status Error", "A SAS/SATA HBA status has changed to Error.",
        "HBA Status Changed to Error", "Replace the HBA", nullptr },
    { 101, "QN SAS", "101", 2, 6, 0, 5, 1, "Logical Drive status OK",
        "A logical drive status has changed from non-OK to OK.", "Logical Drive Status Changed to OK", noAction,
        nullptr },
    { 102, "QN SAS", "102", 5, 6, 0, 5, 86, "Logical drive status Error",
        "A logical drive status has changed to Error.", "Logical Drive Status Changed to Error",
        "Check for failed or removed physical drives.", nullptr },
    { 103, "QN SAS", "103", 3, 6, 0, 5, 86, "Logical drive degraded state",
        "A logical drive is in a degraded state. Device is still servicing I/O but redundancy may be degraded or "
        "lost.",
        "Logical Drive State Changed to Degraded",
        "Check status of physical drives. Degraded status may be caused by failed or missing physical drives, or a "
        "data recovery operation on one or more physical drives.",
        nullptr },
    { 201, "QN SAS", "201", 2, 6, 0, 5, 1, "Physical Drive Status is now OK",
        "A physical drive status has changed from non-OK to OK.", "Physical Drive Status Changed to OK", noAction,
        nullptr },
    { 202, "QN SAS", "202", 5, 6, 0, 5, 86, "Physical drive status Error",
        "A physical drive status has changed to Error.", "Physical Drive Status Changed to Error",
        "Check for failed or removed physical drives.", nullptr },
    { 203, "QN SAS", "203", 2, 6, 0, 5, 1, "Physical drive rebuilding",
        "A physical drive status has changed to Rebuilding.", "Physical Drive Rebuilding", noActionStop, nullptr },
    { 204, "QN SAS", "204", 5, 6, 0, 5, 86, "Physical drive predictive failure",
        "A physical drive status has changed to Predictive Failure.", "Physical Drive Predictive Failure",
        "Replace drive immediately to avoid loss of data.", nullptr },
    { 301, "QN SAS", "301", 3, 17, 0, 5, 89, "Power Supply status Non-Redundant",
        "A Storage Enclosure Power Subsystem status changed to non-redundant.",
        "Redundant Power Supply Status Changed to Non-Redundant", KAV_ENCLOSURE_POWER_ACTION, nullptr },
    { 302, "QN SAS", "302", 2, 17, 0, 5, 1, "Redundant power supply status OK",
        "A Storage Enclosure Power Subsystem status changed to Fully Redundant.",
        "Redundant Power Supply Status Changed to OK", noActionStop, nullptr },
    { 303, "QN SAS", "303", 3, 17, 0, 5, 89, "Power supply status Redundant Degraded",
        "A Storage Enclosure Power Subsystem status changed to Degraded Redundancy.", "Redundant Power Supply Degraded",
        KAV_ENCLOSURE_POWER_ACTION, nullptr },
    { 304, "QN SAS", "304", 2, 24, 0, 5, 1, "Fan status OK",
        "A Storage Enclosure Fan Status changed from non-OK to OK.", "Fan Status Changed to OK", noActionStop,
        nullptr },
    { 305, "QN SAS", "305", 3, 24, 0, 5, 94, "Fan status Degraded", KAV_ENCLOSURE_FAN_DEGRADED, "Fan Degraded",
        KAV_ENCLOSURE_COOLING_ACTION, nullptr },
    { 306, "QN SAS", "306", 5, 24, 0, 5, 94, "Fan status Error",
        "A Storage Enclosure Fan Status changed to Failure. An enclosure has detected that the fan capability is "
        "insufficient for normal operation.",
        "Fan Failure", KAV_ENCLOSURE_COOLING_ACTION, nullptr },
    { 307, "QN SAS", "307", 2, 24, 0, 5, 1, "Temperature sensor status OK",
        "A Storage Enclosure Temperature sensor status changed from non-OK to OK.", "Temperature Status Changed to OK",
        noActionStop, nullptr },
    { 308, "QN SAS", "308", 3, 24, 0, 5, 51, "Temperature sensor status Warning Condition", KAV_ENCLOSURE_TEMP_WARNING,
        "Temperature Status Changed to Warning Condition", KAV_ENCLOSURE_COOLING_ACTION, nullptr },
    { 309, "QN SAS", "309", 5, 24, 0, 5, 51, "Temperature sensor status Critical", KAV_ENCLOSURE_TEMP_CRITICAL,
        "Temperature Status Changed to Critical", KAV_ENCLOSURE_COOLING_ACTION, nullptr },
    { 401, "QN SAS", "401", 5, 24, 0, 5, 51, "Physical drive in Predictive Failure  state",
        "The Physical drive status has changed to Predictive Failure due to Solid State drive wear out",
        "Physical drive status has changed to Predictive Failure ", "Replace drive immediately to avoid loss of data.",
        nullptr },
    { 402, "QN SAS", "402", 3, 29, 0, 5, 62, "Physical drive status authentication failure",
        "A physical drive status has changed to Error due to authentication failure",
        "Physical drive status has changed to authentication failure ",
        "Replace the failed or removed physical drives.", nullptr },
};

// Makes a ClassTable entry from a class name and a row array, with the count taken from the
// array's size, so adding or removing a row needs no further edit. For enclosureTemperature the
// division gives 3. The argument has to be the array itself: a pointer to its first row would
// compile too, but would divide the size of a pointer by the size of a row and give a useless
// count.
#define KAV_TABLE(name, rows)                                                                                          \
    {                                                                                                                  \
        name, rows, sizeof rows / sizeof rows[0]                                                                       \
    }

} // namespace

// Connects each class name with its rows. The name is compared exactly and the scan stops at the
// first match, so a second entry for one name would have no effect. This table serves ia64 as
// well: an ia64Set entry with null rows takes its texts from the entry of the same name here, so
// removing or renaming a class affects both machines. It stands outside the unnamed namespaces
// because IndicationDB.cpp reads it, while the row arrays stay private and are reached through its
// pointers.
const ClassTable firstSet[] = {
    KAV_TABLE("KAV_FanIndication", fan),
    KAV_TABLE("KAV_PowerSupplyIndication", powerSupply),
    KAV_TABLE("KAV_BaseServerIndication", baseServer),
    KAV_TABLE("KAV_CPUIndication", processor),
    KAV_TABLE("KAV_MemoryIndication", memory),
    KAV_TABLE("KAV_CobaltIndication", cobalt),
    KAV_TABLE("KAV_CobaltCntlrIndication", cobaltController),
    KAV_TABLE("KAV_CobaltStorageVolumeIndication", logicalDrive),
    KAV_TABLE("KAV_CobaltDiskDriveIndication", physicalDrive),
    KAV_TABLE("KAV_CobaltStorageEnclosureIndication", storageEnclosure),
    KAV_TABLE("KAV_CobaltStorageEnclosureTempIndication", enclosureTemperature),
    KAV_TABLE("KAV_SensorIndication", sensor),
    KAV_TABLE("KAV_ConfigRecordLogIndication", configRecordLog),
    KAV_TABLE("KAV_EthernetIndication", ethernet),
    KAV_TABLE("KAV_FCHBAFCPortIndication", fcPort),
    KAV_TABLE("KAV_SASIndication", sas),
    KAV_TABLE("KAV_MPIndication", managementProcessor),
    KAV_TABLE("KAV_PQInstallerIndication", pqInstaller),
};
// Worked out here because the size of the array is known where its initialiser stands; code that
// sees just a declaration without a bound cannot take sizeof of it. The value is 18 at present,
// and firstSetTable uses it as its loop limit. It follows the initialiser by itself when a class
// is added.
const size_t firstSetCount = sizeof firstSet / sizeof firstSet[0];

// ---- the ia64 set ---------------------------------------------------------

namespace {

// Rows for a class that only ia64 knows. They are not in firstSet, so on other machines a
// catalogue for this class holds the placeholder. The ia64Set entry points here and states the row
// count as a plain 1, not through KAV_TABLE: a second row would be seen only after that count is
// raised and its event number is added to the entry's list. The event to look up is 1; 201 is the
// WBEM id.
const Row mcaRecordLog[] = {
    { 1, "QN MCA Record Log", "201", 2, 6, 0, 5, 1, "<Summary>", "<Description>", "<Probable Cause>",
        "<Recommended Action>", nullptr },
};

// The row equals the one above except for the WBEM provider name. It needs its own array all the
// same, because toRecord takes that name from the row and only the class name from the caller. The
// same rule holds for growth: the count and the event list in ia64Set have to be extended together
// with the array, since findRow looks at no more rows than the count allows.
const Row selRecordLog[] = {
    { 1, "QN SEL Record Log", "201", 2, 6, 0, 5, 1, "<Summary>", "<Description>", "<Probable Cause>",
        "<Recommended Action>", nullptr },
};

} // namespace

// Each entry holds a class, the events it has on ia64, and its own rows with their count, or null
// and 0 to borrow the rows of firstSet. Power supplies list 100 and 201 and so get two records out
// of twelve. The list also sets the order of the records. An entry with null rows must have a
// class of the same name in firstSet, because the constructor then uses that table without a
// check. KAV_SASIndication and KAV_PQInstallerIndication are not listed and get the placeholder on
// this machine.
const Ia64Class ia64Set[] = {
    { "KAV_FanIndication", { 100 }, nullptr, 0 },
    { "KAV_PowerSupplyIndication", { 100, 201 }, nullptr, 0 },
    { "KAV_BaseServerIndication", { 1, 100, 101, 102, 103 }, nullptr, 0 },
    { "KAV_CPUIndication", { 100 }, nullptr, 0 },
    { "KAV_MemoryIndication", { 100 }, nullptr, 0 },
    { "KAV_CobaltIndication", { 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 100 }, nullptr, 0 },
    { "KAV_CobaltCntlrIndication", { 1, 2 }, nullptr, 0 },
    { "KAV_CobaltStorageVolumeIndication", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 }, nullptr, 0 },
    { "KAV_CobaltDiskDriveIndication", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14 }, nullptr, 0 },
    { "KAV_CobaltStorageEnclosureIndication", { 1, 2, 3, 4, 5, 6 }, nullptr, 0 },
    { "KAV_CobaltStorageEnclosureTempIndication", { 7, 8, 9 }, nullptr, 0 },
    { "KAV_MCARecordLogIndication", { 1 }, mcaRecordLog, 1 },
    { "KAV_SELRecordLogIndication", { 1 }, selRecordLog, 1 },
    { "KAV_SensorIndication", { 100 }, nullptr, 0 },
    { "KAV_ConfigRecordLogIndication", { 100, 201 }, nullptr, 0 },
    { "KAV_EthernetIndication", { 100, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 201 }, nullptr, 0 },
    { "KAV_FCHBAFCPortIndication", { 100, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, nullptr, 0 },
    { "KAV_MPIndication", { 100, 1, 2, 3, 4, 5, 6, 7 }, nullptr, 0 },
};
// Limit of the constructor's search through ia64Set. It comes to 18, the same as firstSetCount,
// but only by coincidence: sixteen classes are in both sets, the SAS and installer classes are in
// the first alone, and the two record logs with own rows are in this one alone. The two counts
// must not be exchanged for each other.
const size_t ia64SetCount = sizeof ia64Set / sizeof ia64Set[0];

// Columns: class, event; description, summary, probable-cause description,
// recommended action, other sub-category.
const Change ia64Changes[] = {
    { "KAV_BaseServerIndication", 101, "This is an Informational Test Event", nullptr, nullptr, nullptr, nullptr },
    { "KAV_BaseServerIndication", 102, "This is a Warning Test Event", nullptr, nullptr, nullptr, nullptr },
    { "KAV_BaseServerIndication", 103, "This is a Critical Test Event", nullptr, nullptr, nullptr, nullptr },
    { "KAV_CobaltDiskDriveIndication", 6, nullptr, nullptr,
        "Physical drive status has changed to Predictive Failure  due to Solid State wear out.",
        "Replace drive immediately to avoid loss of data.", nullptr },
    { "KAV_CobaltDiskDriveIndication", 7, nullptr, nullptr,
        "Indicates that the physical drive was notable to be authenticated and could not be validated to be a "
        "genuine QN hard drive.",
        nullptr, nullptr },
    { "KAV_EthernetIndication", 2,
        "A network interface has failed. An Ethernet adapter's status changed from OK to Error, or an Ethernet team's "
        "status changed to Error from another state.",
        "Network interface lost connectivity", nullptr, nullptr, nullptr },
    { "KAV_EthernetIndication", 3,
        "A failed network interface was restored. An Ethernet port's status changed from an Error state to a "
        "non-Error state.",
        "Network connectivity restored", "Network Connectivity now Restored", "No action is recommended.", nullptr },
    { "KAV_MPIndication", 2, nullptr, nullptr,
        "Operational Status of participating members in this collection have transitioned to OK from Degraded or "
        "Error state. These Operational Status changes could have also affected the QN_GroupSystemSpecificCollection "
        "operational status.",
        nullptr, "Consolidated Class Status Changed" },
    { "KAV_MPIndication", 3, nullptr, nullptr,
        "Operational Status of participating members in this collection have transitioned to Degraded or Error "
        "state. These Operational Status changes could have also affected the QN_GroupSystemSpecificCollection "
        "operational status",
        nullptr, nullptr },
};
// The constructor goes through all nine changes for each listed event and matches both class and
// event number, since a number such as 2 occurs in several classes. A change can replace the five
// texts but no code, so severity and probable cause stay those of the row. Null keeps the row's
// text, while an empty string would blank it. Take care with the columns when adding an entry: the
// description comes before the summary here, but after it in the rows, and a mix-up would still
// compile.
const size_t ia64ChangeCount = sizeof ia64Changes / sizeof ia64Changes[0];

} // namespace IndicationRecords
} // namespace KAV
