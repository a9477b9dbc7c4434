# Authenticode signing of the programs that reach a user (README, "Shipping a release").
# Off unless SIGN_PKCS12 is set; then every program is signed by scripts/sign.sh, which
# reads the password from SIGN_PASSWORD_FILE, so that the password itself is in no command
# line, log or cache entry.
set(SIGN_PKCS12 "" CACHE FILEPATH "Code-signing certificate with its key (PKCS#12); empty: no signing")
set(SIGN_PASSWORD_FILE "" CACHE FILEPATH "File that holds the PKCS#12 file's password")
set(SIGN_TIMESTAMP_URL "" CACHE STRING
  "RFC 3161 time-stamping server (optional; a time stamp makes every signed build differ)")
if(SIGN_PKCS12 AND NOT SIGN_PASSWORD_FILE)
  message(FATAL_ERROR "SIGN_PKCS12 needs SIGN_PASSWORD_FILE, the file that holds its password")
endif()

# sign_target(<target>): signs the target's program in place as the last step of linking it;
# a failed signature deletes it, so that no unsigned program stays where a signed one belongs.
function(sign_target target)
  if(SIGN_PKCS12)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/sign.sh ${SIGN_PKCS12} ${SIGN_PASSWORD_FILE}
              $<TARGET_FILE:${target}> ${SIGN_TIMESTAMP_URL}
      COMMENT "Signing ${target}"
      VERBATIM)
  endif()
endfunction()
