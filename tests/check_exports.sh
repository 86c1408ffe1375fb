#!/bin/sh
# The host finds the library by one export: StartExtrCmd, undecorated, and
# callee-pops (its two 32-bit arguments: ret $0x8).
set -eu
lib=$1
exports=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort -u)
if [ "$exports" != "StartExtrCmd" ]; then
  echo "expected only StartExtrCmd to be exported, got:"; echo "$exports"; exit 1
fi
if ! objdump -d --no-show-raw-insn "$lib" | awk '/<StartExtrCmd>:/{f=1;next} /^$/{f=0} f' | grep -Eq 'ret[l]? +\$0x8'; then
  echo "StartExtrCmd does not remove its 8 bytes of arguments"; exit 1
fi
echo "StartExtrCmd is the one export, undecorated, stdcall"
