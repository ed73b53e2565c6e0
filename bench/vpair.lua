-- The digit sums and digit counts of the numbers 1 .. 2,500,000, each number taken apart by a
-- divmod that returns two values, each result returned as two values that the caller binds at
-- once; exits with the two totals' sum mod 256.
local function divmod(n, d)
  return n // d, n % d
end

local function digits(n)
  local total, length = 0, 0
  while n ~= 0 do
    local r
    n, r = divmod(n, 10)
    total = total + r
    length = length + 1
  end
  return total, length
end

local sums, lengths = 0, 0
for n = 1, 2500000 do
  local s, l = digits(n)
  sums = sums + s
  lengths = lengths + l
end
os.exit((sums + lengths) % 256)
