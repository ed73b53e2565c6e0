-- The Collatz steps of every number from 1 to 100,000, each step choosing its function by a
-- condition passed as an argument, and the odd numbers counted by a function that takes the
-- condition as an argument. Exits with the steps plus the odd count mod 256.
local function half(n) return n // 2 end
local function triple(n) return 3 * n + 1 end

local function step(even, n)
  return (even and half or triple)(n)
end

local function bump(cond, count)
  if cond then return count + 1 end
  return count
end

local function collatz(n)
  local steps = 0
  while n ~= 1 do
    n = step(n % 2 == 0, n)
    steps = steps + 1
  end
  return steps
end

local steps, odds = 0, 0
for n = 1, 100000 do
  steps = steps + collatz(n)
  odds = bump(n % 2 == 1, odds)
end
os.exit((steps + odds) % 256)
