#!/usr/bin/env bash
# Two hosts that share no disk, for the study's transfer test: two network
# namespaces joined by a veth pair (10.231.0.1 and 10.231.0.2), an sshd in
# each with its own configuration, keys and port, each in a mount namespace
# of its own whose /root (the login's home) is a directory of WORK, and a
# controller in a third mount namespace (in the first network namespace)
# whose WORK/local is a tmpfs of its own, where the study lives: neither
# host can see it.
#
#   two_hosts.sh up WORK [PATH]   sets everything up (exit 77: cannot here);
#                                 PATH is the logins' PATH on the hosts
#   two_hosts.sh controller WORK SCRIPT
#                                 runs SCRIPT with sh in the controller's
#                                 namespaces: WORK/local is its tmpfs (gone
#                                 when SCRIPT ends), /root is WORK/home_c,
#                                 WORK/ssh_config reaches the hosts as a
#                                 and b
#   two_hosts.sh down WORK        ends the sshds and removes the namespaces;
#                                 safe to call whatever up managed to do
set -u
command=${1:?usage: two_hosts.sh up|controller|down WORK [SCRIPT]}
work=${2:?usage: two_hosts.sh up|controller|down WORK [SCRIPT]}
port=2222
# Names unique to this WORK, so that concurrent tests never meet.
id=$(printf '%s' "$work" | cksum | cut -d' ' -f1)
ns_a=fwstudy_a_$id
ns_b=fwstudy_b_$id

skip() { echo "two_hosts.sh: $1" >&2; exit 77; }

down() {
  for host in a b; do
    if [ -f "$work/sshd_$host.pid" ]; then
      kill "$(cat "$work/sshd_$host.pid")" 2>/dev/null
      rm -f "$work/sshd_$host.pid"
    fi
  done
  # The sshds' mount namespaces go with their processes; give them a moment.
  for _ in $(seq 50); do
    pgrep -f "sshd -D -e -f $work/" >/dev/null 2>&1 || break
    sleep 0.1
  done
  for ns in "$ns_a" "$ns_b"; do
    ip netns list 2>/dev/null | grep -qw "$ns" && ip netns del "$ns"
  done
  return 0
}

host_sshd() {  # host namespace address PATH
  local host=$1 ns=$2 address=$3
  mkdir -p "$work/home_$host"
  cat >"$work/sshd_$host.conf" <<EOF
Port $port
ListenAddress $address
HostKey $work/host_key
AuthorizedKeysFile $work/client_key.pub
PidFile none
StrictModes no
UsePAM no
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UseDNS no
PrintMotd no
SetEnv PATH=$4
EOF
  ip netns exec "$ns" unshare --mount --propagation private \
    sh -c "mount --bind '$work/home_$host' /root && exec /usr/sbin/sshd -D -e -f '$work/sshd_$host.conf'" \
    2>"$work/sshd_$host.log" &
  echo $! >"$work/sshd_$host.pid"
}

up() {
  [ "$(id -u)" -eq 0 ] || skip "needs root (network and mount namespaces)"
  for tool in ip unshare nsenter ssh ssh-keygen rsync parallel /usr/sbin/sshd; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool not installed (iproute2, util-linux, openssh-server, rsync, parallel)"
  done
  mkdir -p "$work"
  ip netns add "$ns_a" 2>/dev/null || skip "cannot create a network namespace here"
  trap 'down' EXIT
  ip netns add "$ns_b" || exit 1
  ip -n "$ns_a" link add veth_a type veth peer name veth_b netns "$ns_b" || exit 1
  ip -n "$ns_a" addr add 10.231.0.1/24 dev veth_a || exit 1
  ip -n "$ns_b" addr add 10.231.0.2/24 dev veth_b || exit 1
  for ns in "$ns_a" "$ns_b"; do
    ip -n "$ns" link set lo up && ip -n "$ns" link set "veth_${ns:8:1}" up || exit 1
  done
  ssh-keygen -q -t ed25519 -N '' -f "$work/host_key" || exit 1
  ssh-keygen -q -t ed25519 -N '' -f "$work/client_key" || exit 1
  mkdir -p /run/sshd "$work/home_c" "$work/local"
  host_sshd a "$ns_a" 10.231.0.1 "$1"
  host_sshd b "$ns_b" 10.231.0.2 "$1"
  cat >"$work/ssh_config" <<EOF
Host a
  HostName 10.231.0.1
Host b
  HostName 10.231.0.2
Host *
  Port $port
  User root
  IdentityFile $work/client_key
  IdentitiesOnly yes
  UserKnownHostsFile $work/known_hosts
  StrictHostKeyChecking no
  BatchMode yes
  LogLevel ERROR
EOF
  for host in a b; do
    for try in $(seq 100); do
      ip netns exec "$ns_a" ssh -F "$work/ssh_config" "$host" true 2>/dev/null && break
      [ "$try" -eq 100 ] && { echo "two_hosts.sh: sshd on $host does not answer:" >&2; cat "$work/sshd_$host.log" >&2; exit 1; }
      sleep 0.05
    done
  done
  trap - EXIT
}

case "$command" in
  up) up "${3:-/usr/local/bin:/usr/bin:/bin}" ;;
  down) down ;;
  controller)
    script=${3:?two_hosts.sh controller WORK SCRIPT}
    exec ip netns exec "$ns_a" unshare --mount --propagation private \
      sh -c "mount -t tmpfs tmpfs '$work/local' && mount --bind '$work/home_c' /root && cd '$work/local' && $script"
    ;;
  *) echo "usage: two_hosts.sh up|controller|down WORK [SCRIPT]" >&2; exit 2 ;;
esac
