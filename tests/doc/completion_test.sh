#!/bin/bash
# What the bash completion of quorvel offers for partial command lines.
# Usage: completion_test.sh <completion file>
# Each line is split into words the way readline splits it ("=" is a word
# of its own), the cursor stands at its end.
set -f

completion=$1
bash_completion=/usr/share/bash-completion/bash_completion
if [[ ! -r $bash_completion ]]; then
    echo "no $bash_completion: install bash-completion (Debian package bash-completion)"
    exit 1
fi
# shellcheck source=/dev/null
source "$bash_completion"
# shellcheck source=../../completion/quorvel
source "$completion"

# Outside readline, compopt cannot change anything: note what was asked.
compopt() { options_asked="$*"; }

# Runs the completion for a line; the offered words land in COMPREPLY.
complete_line()
{
    local line=$1 word
    COMP_WORDS=()
    for word in $line; do
        while [[ $word == *=* ]]; do
            [[ -n ${word%%=*} ]] && COMP_WORDS+=("${word%%=*}")
            COMP_WORDS+=("=")
            word=${word#*=}
        done
        [[ -n $word ]] && COMP_WORDS+=("$word")
    done
    [[ $line == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    options_asked=
    _quorvel quorvel "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
}

failures=0
sorted=
# expect LINE WORD...: the words offered, in this order (in any order when
# $sorted is set).
expect()
{
    local line=$1
    shift
    complete_line "$line"
    local offered="${COMPREPLY[*]-}" wanted="$*"
    if [[ -n $sorted ]]; then
        offered=$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)
        wanted=$(printf '%s\n' "$@" | sort | xargs)
    fi
    if [[ $offered == "$wanted" ]]; then
        echo "ok   '$line'"
    else
        echo "FAIL '$line'"
        echo "     offered: $offered"
        echo "     expected: $wanted"
        failures=$((failures + 1))
    fi
}
# expect_nospace LINE: no space is to follow the offered word.
expect_nospace()
{
    complete_line "$1"
    if [[ $options_asked == *nospace* ]]; then
        echo "ok   '$1' (no space)"
    else
        echo "FAIL '$1': a space would follow ${COMPREPLY[*]-}"
        failures=$((failures + 1))
    fi
}

eth_short='-A -U -D -I -R -G -S -P -T -J -L -N -O -X -Y -Z -B -M -E -H -F'
eth_long='--sys_init --sys_uninit --sys_set --sys_get --ppa_add --ppa_del
    --ppa_init --ppa_uninit --ppa_enable --rmon_get --set_portstatus --set_rate
    --set_duplex --get_portstatus --get_rate --get_duplex --get_portid
    --get_linkstatus --set_linkstatus --port_mirror --ppa_cfg'

# The subcommand word, and the three words of the tool itself.
expect 'quorvel ' led cpu eth interface --version --backend --help -h -j --json -b --batch -f --force \
  -p --prometheus -o --output
expect 'quorvel e' eth
expect 'quorvel i' interface
expect 'quorvel --' --version --backend --help --json --batch --force --prometheus --output
# The tool's own options before the subcommand: then the same words again.
expect 'quorvel -j ' led cpu eth interface --version --backend --help -h -j --json -b --batch -f --force \
  -p --prometheus -o --output
expect 'quorvel --json et --' $eth_long
expect 'quorvel -j -f -b x e' eth
expect 'quorvel ethx -'

# eth: both syntaxes at the option's place; a leading part of the
# subcommand word selects it as the tool does.
expect 'quorvel eth -' $eth_short $eth_long
expect 'quorvel et --' $eth_long
expect 'quorvel eth --set_r' --set_rate
expect 'quorvel eth --get_' --get_portstatus --get_rate --get_duplex --get_portid --get_linkstatus

# Long syntax: the key= words in the order the command reads them.
expect 'quorvel eth --set_rate ' portid=
expect_nospace 'quorvel eth --set_rate '
expect 'quorvel eth --set_rate portid=2 ' rate=
expect 'quorvel eth --set_rate portid=2 rate=1' 10 100 1000
expect 'quorvel eth --set_rate portid=2 rate=100 '
expect 'quorvel eth --ppa_add ' interface=
expect 'quorvel eth --ppa_add interface=eth0_1 ' hook=
expect 'quorvel eth --ppa_add interface=eth0_1 hook=' LAN WAN
expect 'quorvel eth --ppa_enable LANstatus=ENABLE ' WANstatus=
expect 'quorvel eth --ppa_enable LANstatus=' ENABLE DISABLE
expect 'quorvel eth --set_linkstatus portid=2 status=' Enable Disable
expect 'quorvel eth --set_portstatus portid=2 status=E' ENABLE
expect 'quorvel eth --set_duplex portid=2 ' mode=
expect 'quorvel eth --port_mirror captureintf=eth1 mirrorintf=eth0_1 ' status=
expect 'quorvel eth --sys_set priwan=ETH ' priwan= secwan= secActive= qosena= ipv6ena= wanlteEna= wanphy=
expect 'quorvel eth --sys_set secwan=DSL' DSLxTM DSLPTM DSLATM
expect 'quorvel eth --sys_get '

# Short syntax: further options, and the value words of a fixed set.
expect 'quorvel eth -X 2 -' $eth_short
expect 'quorvel eth -N 2 ' 10 100 1000
expect 'quorvel eth -O 2 ' Full Half
expect 'quorvel eth -R eth0_1 ' LAN WAN
expect 'quorvel eth -N 2 100 -Y 1' 1 10 11 12 13 14 15

# File names after -F and --ppa_cfg.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/conf.d"
touch "$dir/accel.cfg" "$dir/other.cfg"
cd "$dir" || exit 1
sorted=1
expect 'quorvel eth -F ' accel.cfg conf.d other.cfg
expect 'quorvel eth -F a' accel.cfg
expect 'quorvel eth -S 1 -F o' other.cfg
expect 'quorvel eth --ppa_cfg ' accel.cfg conf.d other.cfg
expect 'quorvel eth --ppa_cfg accel.cfg '
# A batch's file.
expect 'quorvel -b ' accel.cfg conf.d other.cfg
expect 'quorvel -j --batch o' other.cfg
# The metrics file, after the options that take none.
expect 'quorvel -p --output o' other.cfg
expect 'quorvel --prometheus -o m.prom e' eth
cd - >/dev/null || exit 1
sorted=

# led, cpu, interface.
expect 'quorvel led -' -T -L -D -I -M -B -N -P
expect 'quorvel led -T ' 0 1 2 3 4 5
expect 'quorvel led -T 1 -' -T -L -D -I -M -B -N -P
expect 'quorvel led -T 2 -M ' 1 2 3 4 5 6 7
expect 'quorvel cpu -' -I -U -G --cpu_init --cpu_uninit --cpu_get
expect 'quorvel cpu --cpu_' --cpu_init --cpu_uninit --cpu_get
expect 'quorvel cpu -G 1 ' Intructions ICacheMissStallCycles DCacheMissStallCycles \
    ITLBMissCycles DTLBMissCycles CPUCycles
expect 'quorvel cpu -G 1 C' CPUCycles
expect 'quorvel interface -' -I -S
expect 'quorvel interface -S ' 0 1 2 3 4 5
expect 'quorvel interface -I 5 -' -I -S

if ((failures)); then
    echo "$failures line(s) completed wrongly"
    exit 1
fi
