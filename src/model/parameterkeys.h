#pragma once
// The property keys of parameter objects, one constant per key shared by the
// whole program (description tables, device records, documents, files,
// control items). Keys are case-sensitive, may hold blanks and are stored in
// files exactly as written here.
//
// Inline variables: a global object of another file that includes this
// header is initialised after them, so keys may be used during static
// initialisation.

#include <wx/string.h>

namespace qvx::pkey {

// --- Value and description ---------------------------------------------------
inline const wxString kValue = wxS("value");          // the current value
inline const wxString kValue2 = wxS("value_2");       // value of the second data set (double)
inline const wxString kLabel = wxS("label");          // name shown for the parameter
inline const wxString kUnit = wxS("unit");            // unit of "value"; "int", "ipv4" show empty
inline const wxString kUnit2 = wxS("unit_2");         // unit shown for "value_2"
inline const wxString kPrec = wxS("prec");            // decimal places shown
inline const wxString kHelpText = wxS("helptext");    // help text
inline const wxString kInfoText = wxS("infotext");    // short information text
inline const wxString kValueTable = wxS("value_table");  // qvx::ValueTable text form
inline const wxString kLimitLo = wxS("limit_lo");     // lower limit of "value" (double)
inline const wxString kLimitHi = wxS("limit_hi");     // upper limit; maximum length of texts
inline const wxString kDefName = wxS("def_name");     // the drive's default name
inline const wxString kUsrName = wxS("usr_name");     // the user's name on the drive
// A value-info row's own label; becomes "label" where the device texts give none.
inline const wxString kIptvDefaultLabel = wxS("iptv default label");
inline const wxString kValueDef = wxS("value_def");   // older files' key of "value_2"

// --- Identity, grouping and access -------------------------------------------
inline const wxString kIndex = wxS("index");          // 0-1023, bits 0-9 of the record's id word
inline const wxString kGroup = wxS("group");          // menu group 0-31, bits 10-14
inline const wxString kUcsel = wxS("ucsel");          // 0 or 1, bit 15: second half of the menu groups
inline const wxString kGroupIndex = wxS("group_index");    // position within the menu group
inline const wxString kFilterGroup = wxS("filter_group");  // ucsel * 32 + group; 31, 63 group names
inline const wxString kZelmorId = wxS("zelmor_id");   // menu number "%2d.%03d"
inline const wxString kPwlRd = wxS("pwl_rd");         // access level to read (missing: 0)
inline const wxString kPwlWr = wxS("pwl_wr");         // access level to write
inline const wxString kStatus = wxS("status");        // bits 6-7 of the access byte, kept as read
inline const wxString kPwlUser = wxS("pwl_user");     // access level stored in a file (0xF0001)
inline const wxString kNoDataSet = wxS("no_data_set");  // no second data set (bool)
inline const wxString kMinVersionNumber = wxS("min_version_number");  // major << 16 | minor
inline const wxString kMaxVersionNumber = wxS("max_version_number");
inline const wxString kEthercatDataTypes = wxS("ethercat_data_types");  // value table by type
inline const wxString kRequestIds = wxS("request_ids");  // ids read in place of this one
inline const wxString kHasDependent = wxS("has_dependent");  // change rules recompute others

// --- Device and display values -------------------------------------------------
inline const wxString kTimestamp = wxS("timestamp");  // ms since 1970-01-01 UTC (uint64)
inline const wxString kUnscaledValue = wxS("unscaled_value");  // raw value before scaling
inline const wxString kPhysSlop = wxS("phys slop");   // value = raw x slope (+ intercept)
inline const wxString kPhysYIntercept = wxS("phys yintercept");
inline const wxString kScalingFactor = wxS("scalingfactor");
inline const wxString kRawValue = wxS("rawvalue");
inline const wxString kScaleLo = wxS("scale_lo");     // display range of an actual value
inline const wxString kScaleHi = wxS("scale_hi");
inline const wxString kMinValuePos = wxS("min value pos");  // smallest positive setpoint
inline const wxString kMinValueNeg = wxS("min value neg");  // largest negative setpoint
inline const wxString kPermitZero = wxS("permit zero");
inline const wxString kManualOverride = wxS("manual override");  // driven from the PC (group 13)
inline const wxString kSpcIsStarted = wxS("spc is started");
inline const wxString kCompareValue = wxS("compare_value");
inline const wxString kCompareValue2 = wxS("compare_value_2");
inline const wxString kFormula = wxS("formula");      // calculator program; "##" is the own id
inline const wxString kSplineIndex = wxS("spline_index");  // curve of the formula, -1 none
inline const wxString kSplineDataPoints = wxS("spline_data_points");
inline const wxString kCount = wxS("count");          // counter value (group 19)
inline const wxString kMmiLimitLo = wxS("mmi_limit_lo");  // operator-panel records (group 14)
inline const wxString kMmiLimitHi = wxS("mmi_limit_hi");
inline const wxString kMmiValueDef = wxS("mmi_value_def");
inline const wxString kMmiValue = wxS("mmi_value");
inline const wxString kButtonLabel = wxS("button_label");
inline const wxString kBitmapFile = wxS("bitmap_file");
inline const wxString kDisplayIntAsHex = wxS("display int as hex");
inline const wxString kValueTolerable = wxS("value_tolerable");  // a value always accepted
inline const wxString kValueTableGenerateTemplate = wxS("value_table_generate_template");
inline const wxString kAnalogInputType = wxS("analog input type");  // control parameters 0xD0001-3

// --- Operating-point records (group 11) ------------------------------------------
inline const wxString kTimeStamp = wxS("time_stamp");
inline const wxString kDriveActive = wxS("drive_active");
inline const wxString kIgbtTemp = wxS("igbt_temp");
inline const wxString kFSoll = wxS("f_soll");
inline const wxString kFMechFilter = wxS("f_mech_filter");
inline const wxString kUZk = wxS("u_zk");
inline const wxString kUNetz = wxS("u_netz");
inline const wxString kIMotor = wxS("i_motor");
inline const wxString kUMotor = wxS("u_motor");
inline const wxString kPZk = wxS("p_zk");
inline const wxString kInnenTemp = wxS("innentemp");
inline const wxString kFSollRamp = wxS("f_soll_ramp");
inline const wxString kNAct = wxS("n_act");
inline const wxString kTorque = wxS("torque");
inline const wxString kVisibleToCustomer = wxS("visible_to_customer");

}  // namespace qvx::pkey
