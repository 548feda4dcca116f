# Unity builds: the libraries and test programs compile their sources in
# batches of QV_UNITY_BATCH files, one compiler run per batch, so the
# headers every file includes are read once per batch. Files whose file-local
# names clash with another file's of the same target compile on their own:
# they are listed in QV_UNITY_ALONE (paths from the source root).
option(QV_UNITY "Compile the libraries and tests in unity batches" ON)
set(QV_UNITY_BATCH 16 CACHE STRING "Source files per unity batch")

set(QV_UNITY_ALONE
  common.wx/qv/numbers/engtext.cpp
  common.wx/qv/numbers/numbertext.cpp
  common.wx/qvx/files/qvxencodedfile.cpp
  common.wx/qvx/files/qvxxmlparser.cpp
  common.wx/qvx/text/qvxlog.cpp
  common.wx/qvx/threads/qvxthread.cpp
  common.wx/widgets/graphs/drawhelpers.cpp
  common.wx/widgets/graphs/xygraph.cpp
  common.wx/widgets/indicators/circulargauge.cpp
  common.wx/widgets/windows/tipwindow.cpp
  src/app/dialogs/accessleveldialog.cpp
  src/app/mainframe/maintools.cpp
  src/app/sidebar/sidebarpanel.cpp
  src/app/sidebar/taskbarpanel.cpp
  src/app/startup/launcher.cpp
  src/controls/graphs/controlitemgauge.cpp
  src/controls/graphs/controlitemtimegraph.cpp
  src/controls/graphs/controlitemxygraph.cpp
  src/controls/graphs/controlitemxytimegraph.cpp
  src/controls/items/controlitemclickable.cpp
  src/documents/zelmor/zelmordocumentreplies.cpp
  src/documents/zelmor/zelmordocumentrules.cpp
  src/firmware/bluetoothpindialog.cpp
  src/firmware/firmwareupdatedialog.cpp
  src/firmware/profinetnamedialog.cpp
  src/firmware/serialupdateengine.cpp
  src/firmware/srecordfile.cpp
  src/firmware/tftpfirmwareupdatedialog.cpp
  src/firmware/tftpupdateengine.cpp
  src/link/simulator/spfqzsimulation.cpp
  src/link/simulator/zelmorsimulator.cpp
  src/model/inverterparametertemplates.cpp
  src/model/parameterfilter.cpp
  src/model/zelmorparametertemplates.cpp
  src/model/zelmorparametervector.cpp
  src/model/zelmorrecords.cpp
  src/parameters/dialogs/differentvaluesdialog.cpp
  src/parameters/grid/parametergridtable.cpp
  src/parameters/transfers/readparameterlistdialog.cpp
  src/parameters/transfers/readparametersdialog.cpp
  src/parameters/transfers/resetparametersetdialog.cpp
  src/parameters/transfers/writelanguagetextdialog.cpp
  src/parameters/transfers/writeparametersdialog.cpp
  src/quendal/quendaldocumentrules.cpp
  src/quendal/quendaleparametertemplates.cpp
  src/quendal/quendalparametertemplates.cpp
  src/quendal/quendalparametervector.cpp
  src/scope/device/internaloscilloscopecontrolpanelonline.cpp
  src/scope/pc/oscilloscopecontrolpanel.cpp
  src/scope/pc/oscilloscopecontrolpanelonline.cpp
  tests/batch/batchsecondfamily_test.cpp
  tests/commissioning/selfcommissioning/wizard/secondfamily_test.cpp
  tests/documents/scope_test.cpp
  tests/driveemu/selfcommissioningcontrol_test.cpp
  tests/firmware/tftpupdateengine_test.cpp
  tests/link/spf/spfrequests_test.cpp
  tests/quendal/vector_test.cpp
  tests/qv/numbercompare_test.cpp
  tests/qv/numbertext_test.cpp
  tests/qv/spline_test.cpp
  tests/qvx/container/fileresult_test.cpp
  tests/qvxgui/main.cpp
  tests/scope/internalscopepanels_test.cpp
  tests/scope/oscilloscopewindows_test.cpp
  tests/scope/scopedata_test.cpp
  tests/scope/scopediagram_test.cpp
  tests/scope/scopeexport_test.cpp
  tests/scope/scopefile_test.cpp
  tests/sidebar/mainwindow_test.cpp
  tests/sidebar/sidebar_test.cpp
  tests/sidebar/taskbar_test.cpp
  tests/sidebar/valuelog_test.cpp
  tests/widgets/graphs/gallery_test.cpp
)

# qv_unity(target sources...): the target compiles in unity batches, but
# the listed clashing files among its sources alone.
function(qv_unity target)
  if(NOT QV_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BATCH})
  foreach(src ${ARGN})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    if(rel IN_LIST QV_UNITY_ALONE)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
