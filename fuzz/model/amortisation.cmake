# The amortisation calculator's choices file: its cases and the names of
# their files, resolved inside the calculator's folder.
qv_fuzz(amortisation_fuzz CORPUS amortisation
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/amortisation_fuzz.cpp
  LINKS commissioning)
