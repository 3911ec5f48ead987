# SPDX-License-Identifier: MIT
# bash completion for qvn: commands, options, option values and the functions `qvn call` knows.

_qvn() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_CWORD:+${COMP_WORDS[COMP_CWORD-1]}}
  # The functions of quorvane.h, as `qvn call` names them.
  local functions="QVN_BusSpeedInHz QVN_CPUSpeedInHz QVN_CopyBusSpeedDescription QVN_CopyCPUDescription QVN_CopyCPUKind QVN_CopyComputerModelName QVN_CopyComputerSummary QVN_CopyCurrentBusSpeedDescription QVN_CopyCurrentCPUDescription QVN_CopyCurrentRAMDescription QVN_CopyCurrentRAMDescriptionWithType QVN_CopyDiskSizeDescription QVN_CopyFactSources QVN_CopyFirmwareDescription QVN_CopyFormattedSerialNumber QVN_CopyGraphicsDescription QVN_CopyHostUUID QVN_CopyIOPlatformSerialNumberString QVN_CopyMachineConfigurationCode QVN_CopyRAMDescription QVN_CopyStorageDescription QVN_CopyVirtualizationDescription QVN_GetComputerUniqueIdentfier QVN_GetCurrentCPUDescriptionWithFormat QVN_GetLocalizedCPUDescriptionForCPUDescription QVN_GetLocalizedMarketingName QVN_IsPlatformFeatureEnabled QVN_NumberOfCPUs QVN_PhysicalMemoryIsUpgradable QVN_PhysicalMemorySize "
  # The languages the library bundle ships (resources/strings/).
  local languages="ar bg ca cs da de el en es et fi fr he hi hr hu id it ja ko lt lv nb nl pl pt pt-BR ro ru sk sl sr sr-Latn sv th tr uk vi zh-Hans zh-Hant"
  local global_options="--machine --sysroot --from-dump --bundle --no-bundle --fallback --no-fallback --language --locale --verbose --help --version"

  case $prev in
    --machine | --from-dump)
      COMPREPLY=($(compgen -f -- "$cur"))
      [[ $prev == --machine ]] && COMPREPLY+=($(compgen -W "-" -- "$cur"))
      compopt -o filenames 2>/dev/null
      return ;;
    --sysroot | --bundle | --fallback)
      COMPREPLY=($(compgen -d -- "$cur"))
      compopt -o filenames 2>/dev/null
      return ;;
    --format)
      COMPREPLY=($(compgen -W "text json prometheus" -- "$cur"))
      return ;;
    --language)
      COMPREPLY=($(compgen -W "$languages" -- "$cur"))
      return ;;
    --locale | --repeat | --threads)
      return ;;
  esac

  # The command is the first word after the global options and their values.
  local i word command="" command_at=0
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    case $word in
      --machine | --sysroot | --from-dump | --bundle | --fallback | --language | --locale) ((i++)) ;;
      -*) ;;
      *) command=$word; command_at=$i; break ;;
    esac
  done

  case $command in
    "")
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$global_options -h -V" -- "$cur"))
      else
        COMPREPLY=($(compgen -W "info call dump-profile" -- "$cur"))
      fi ;;
    info)
      COMPREPLY=($(compgen -W "-J --json --format" -- "$cur")) ;;
    call)
      # Options until the function is named; after it, the function's own arguments.
      for ((i = command_at + 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
          --repeat | --threads) ((i++)) ;;
          -*) ;;
          *) return ;;
        esac
      done
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "-J --json --repeat --threads" -- "$cur"))
      else
        COMPREPLY=($(compgen -W "$functions" -- "$cur"))
      fi ;;
  esac
}
complete -F _qvn qvn
