# Build settings that must not live as literals in the code. The engine, the tests
# and the content tools all read them from the generated header bv_settings.h, so a
# product can change them here (or with -D on the command line) in one place.

set(BV_ARCHIVE_PASSWORD "Marrowlit" CACHE STRING
    "Password of the encrypted asset archive assets/data.pck")
set(BV_SAVE_KEY "Tidepool lanterns burn quietly over moss 7 quarry!" CACHE STRING
    "Key text of the scrambled save-file storage kinds (50 characters)")
set(BV_SAVE_KEY_STEP "7;3;5;11;13" CACHE STRING
    "Divisors of the save-key stepping function (five small positive integers)")
set(BV_FONT_KEY "Quills of amber wind, 9 folded maps" CACHE STRING
    "Key text of the scrambled font files (.bvfnt), 35 characters")
set(BV_FONT_KEY_STEP "3;7;11;13;17" CACHE STRING
    "Divisors of the font-key stepping function (five small positive integers)")

string(LENGTH "${BV_SAVE_KEY}" _bv_key_length)
if(NOT _bv_key_length EQUAL 50)
  message(FATAL_ERROR "BV_SAVE_KEY must be 50 characters long (it is ${_bv_key_length})")
endif()
list(LENGTH BV_SAVE_KEY_STEP _bv_step_count)
if(NOT _bv_step_count EQUAL 5)
  message(FATAL_ERROR "BV_SAVE_KEY_STEP must list five divisors")
endif()
list(GET BV_SAVE_KEY_STEP 0 BV_SAVE_KEY_STEP_0)
list(GET BV_SAVE_KEY_STEP 1 BV_SAVE_KEY_STEP_1)
list(GET BV_SAVE_KEY_STEP 2 BV_SAVE_KEY_STEP_2)
list(GET BV_SAVE_KEY_STEP 3 BV_SAVE_KEY_STEP_3)
list(GET BV_SAVE_KEY_STEP 4 BV_SAVE_KEY_STEP_4)

string(LENGTH "${BV_FONT_KEY}" _bv_font_key_length)
if(NOT _bv_font_key_length EQUAL 35)
  message(FATAL_ERROR "BV_FONT_KEY must be 35 characters long (it is ${_bv_font_key_length})")
endif()
list(LENGTH BV_FONT_KEY_STEP _bv_font_step_count)
if(NOT _bv_font_step_count EQUAL 5)
  message(FATAL_ERROR "BV_FONT_KEY_STEP must list five divisors")
endif()
foreach(i RANGE 4)
  list(GET BV_FONT_KEY_STEP ${i} BV_FONT_KEY_STEP_${i})
  if(NOT BV_FONT_KEY_STEP_${i} MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "BV_FONT_KEY_STEP must list positive integers (${BV_FONT_KEY_STEP_${i}})")
  endif()
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/bv_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/bv_settings.h @ONLY)
