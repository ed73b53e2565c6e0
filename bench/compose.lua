-- For every k from 1 to 1,500: the numbers 0 .. 999 each mapped by the composition of two
-- closures made by partial (add with 1, mul with 3: 3x + 1), those above 2,000 or equal to k kept
-- by a predicate that either makes of two closures made by partial (lt with 2,000, eq with k),
-- summed. Exits with the grand total mod 256.
local function partial(f, a)
  return function(x) return f(a, x) end
end

local function compose(f, g)
  return function(x) return f(g(x)) end
end

local function either(p, q)
  return function(x) return p(x) or q(x) end
end

local function add(a, b) return a + b end
local function mul(a, b) return a * b end
local function lt(a, b) return a < b end
local function eq(a, b) return a == b end

local function range(low, high)
  local result = {}
  for i = low, high - 1 do result[#result + 1] = i end
  return result
end

local function map(f, list)
  local result = {}
  for i = 1, #list do result[i] = f(list[i]) end
  return result
end

local function filter(keep, list)
  local result = {}
  for i = 1, #list do
    if keep(list[i]) then result[#result + 1] = list[i] end
  end
  return result
end

local function sum(list)
  local total = 0
  for i = 1, #list do total = total + list[i] end
  return total
end

local acc = 0
for k = 1, 1500 do
  local f = compose(partial(add, 1), partial(mul, 3))
  acc = acc + sum(filter(either(partial(lt, 2000), partial(eq, k)), map(f, range(0, 1000))))
end
os.exit(acc % 256)
